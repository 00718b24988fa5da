#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

using platform::Button;
using platform::GamepadButton;
using platform::InputSystem;
using platform::Key;

// A screen of buttons:   A  B  C        (top row, y 200)
//                        D  E(off) F   (y 0; E is not interactable)
//                           G           (y -200, under E)
// and H, hidden, right of C. Each counts its clicks by name.
struct Grid {
  TestWorld tw;
  std::vector<std::string> clicks;
  InputSystem& input = InputSystem::Of(tw.world());
  platform::FocusNavigator& nav = platform::UiSystem::Of(tw.world()).navigator();

  Button& Add(const std::string& name, float x, float y, platform::Transform* parent = nullptr) {
    auto& b = Widget(name, {x, y}, {200, 100}, parent).AddComponent<Button>();
    b.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  Grid() {
    Add("A", -300, 200);
    Add("B", 0, 200).primary = true;
    Add("C", 300, 200);
    Add("D", -300, 0);
    Add("E", 0, 0).interactable = false;
    Add("F", 300, 0);
    Add("G", 0, -200);
    Add("H", 600, 200).gameObject().SetActive(false);
  }
  void Tap(Key key) {
    input.SetKey(key, true);
    input.SetKey(key, false);
    tw.Frames(2);
  }
  void Pad(GamepadButton b) {
    input.SetGamepadButton(b, true);
    tw.Frame();
    input.SetGamepadButton(b, false);
    tw.Frame();
  }
  std::string Focus() const { return nav.focus() ? nav.focus()->gameObject().name() : "none"; }
};

TEST(UiFocus, ArrowsMoveToTheNearestEnabledWidgetThatWaySkippingDisabledAndHidden) {
  struct Case {
    const char* from;
    Key key;
    const char* to;
  };
  const Case cases[] = {
      {"B", Key::LeftArrow, "A"}, {"B", Key::RightArrow, "C"}, {"C", Key::RightArrow, "C"},  // H is hidden
      {"B", Key::DownArrow, "G"},                                                            // E is off
      {"A", Key::DownArrow, "D"}, {"D", Key::RightArrow, "F"}, {"G", Key::UpArrow, "B"},
      {"F", Key::UpArrow, "C"},   {"A", Key::UpArrow, "A"},    {"G", Key::LeftArrow, "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Grid g;
    g.Tap(Key::DownArrow);  // the first press shows the ring on the primary, B
    ASSERT_EQ(g.Focus(), "B");
    EXPECT_TRUE(g.nav.ringVisible());
    g.nav.SetFocus(platform::GameObject::Find(c.from)->GetComponent<Button>());
    g.Tap(c.key);
    EXPECT_EQ(g.Focus(), c.to);
    EXPECT_TRUE(g.clicks.empty());
  }
}

TEST(UiFocus, EnterAndPadAClickTabWalksReadingOrderAndAHeldArrowRepeats) {
  Grid g;
  g.Tap(Key::Return);  // acts on the primary at once, ring or not
  g.Pad(GamepadButton::A);
  EXPECT_EQ(g.clicks, (std::vector<std::string>{"B", "B"}));
  // Pad A on a menu clicks; it does not hop.
  EXPECT_FALSE(platform::TouchInput::GetButton("BHop"));
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) {
    g.Tap(Key::Tab);
    order.push_back(g.Focus());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"C", "D", "F", "G", "A", "B"}));
  g.input.SetKey(Key::LeftShift, true);
  g.Tap(Key::Tab);
  g.input.SetKey(Key::LeftShift, false);
  EXPECT_EQ(g.Focus(), "A");
  // Held right: one move at once, then repeats after the delay.
  g.input.SetKey(Key::RightArrow, true);
  g.tw.Frame();
  EXPECT_EQ(g.Focus(), "B");
  g.tw.Seconds(0.3f);
  EXPECT_EQ(g.Focus(), "B");
  g.tw.Seconds(0.15f);
  EXPECT_EQ(g.Focus(), "C");
  g.input.SetKey(Key::RightArrow, false);
  // The pad's d-pad and stick move as the arrows do.
  g.input.SetGamepadStick({-0.9f, 0.1f});
  g.tw.Frame();
  g.input.SetGamepadStick({0.0f, 0.0f});
  g.tw.Frame();
  EXPECT_EQ(g.Focus(), "B");
  g.Pad(GamepadButton::DPadDown);
  EXPECT_EQ(g.Focus(), "G");
}

TEST(UiFocus, ADialogueKeepsTheFocusEscapeClosesItAndTheFocusReturnsToItsOpener) {
  Grid g;
  // A dimmed layer over the screen with its own buttons; the opener is C.
  auto& shade = Widget("Shade", {0, 0}, {1920, 1080});
  shade.AddComponent<platform::Image>();
  Button& ok = g.Add("Ok", -150, 0, &shade.transform());
  Button& close = g.Add("Close", 150, 0, &shade.transform());
  close.cancel = true;
  close.AddListener([&shade] { shade.SetActive(false); });
  shade.SetActive(false);
  platform::GameObject::Find("C")->GetComponent<Button>()->AddListener([&shade] { shade.SetActive(true); });
  g.Tap(Key::RightArrow);
  g.Tap(Key::RightArrow);
  ASSERT_EQ(g.Focus(), "C");
  g.Tap(Key::Return);
  // Only the dialogue's buttons take the focus now; it starts on the first in reading order.
  const auto& candidates = g.nav.Candidates();
  EXPECT_EQ(candidates.size(), 2u);
  EXPECT_EQ(g.Focus(), "Ok");
  g.Tap(Key::UpArrow);
  EXPECT_EQ(g.Focus(), "Ok");
  g.Tap(Key::RightArrow);
  EXPECT_EQ(g.Focus(), "Close");
  g.Tap(Key::Escape);  // exactly as the close button
  EXPECT_FALSE(shade.ActiveSelf());
  EXPECT_EQ(g.clicks.back(), "Close");
  g.tw.Frame();
  EXPECT_EQ(g.Focus(), "C");
  // Opened again, it starts afresh (not on Close, focused there last time); pad B closes it
  // the same way; a screen without a back button ignores Escape.
  g.Tap(Key::Return);
  EXPECT_EQ(g.Focus(), "Ok");
  g.Pad(GamepadButton::B);
  EXPECT_FALSE(shade.ActiveSelf());
  EXPECT_FALSE(platform::TouchInput::GetButton("Return"));  // B did not get off the bicycle
  const std::size_t before = g.clicks.size();
  g.Tap(Key::Escape);
  EXPECT_EQ(g.clicks.size(), before);
  (void)ok;
}

TEST(UiFocus, APointerHidesTheRingAndTakesTheFocusTheNextArrowOnlyShowsIt) {
  Grid g;
  g.Tap(Key::DownArrow);
  ASSERT_TRUE(g.nav.ringVisible());
  g.input.PointerDown(0, At(960 - 300, 540));  // D
  g.input.PointerUp(0, At(960 - 300, 540));
  g.tw.Frames(2);
  EXPECT_FALSE(g.nav.ringVisible());
  EXPECT_EQ(g.Focus(), "D");
  platform::UiRect ring;
  EXPECT_FALSE(g.nav.RingRect(ring));
  g.Tap(Key::UpArrow);
  EXPECT_TRUE(g.nav.ringVisible());
  EXPECT_EQ(g.Focus(), "D");
  ASSERT_TRUE(g.nav.RingRect(ring));
  EXPECT_NEAR(ring.center().x, 960 - 300, 1.0f);
  g.Tap(Key::UpArrow);
  EXPECT_EQ(g.Focus(), "A");
}

// A ride started with a click, then ridden (or paused) with keys or a pad: the press came
// while nothing took the focus, and the ring shows on the panel that comes up after it.
TEST(UiFocus, AnyPressAfterAPointerShowsTheRingOnTheNextScreenThatTakesTheFocus) {
  enum class Press { None, RidingKey, Escape, PadA };
  const struct {
    const char* what;
    Press press;
    bool ring;
  } cases[] = {{"no press", Press::None, false},
               {"a riding key", Press::RidingKey, true},
               {"Escape", Press::Escape, true},
               {"pad A", Press::PadA, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g;
    g.input.PointerDown(0, At(960 - 300, 540));  // D
    g.input.PointerUp(0, At(960 - 300, 540));
    g.tw.Frames(2);
    ASSERT_FALSE(g.nav.ringVisible());
    std::vector<platform::GameObject*> shown;
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G"}) shown.push_back(platform::GameObject::Find(n));
    for (platform::GameObject* o : shown) o->SetActive(false);  // riding: nothing takes the focus
    g.tw.Frames(2);
    if (c.press == Press::RidingKey) g.Tap(Key::W);
    if (c.press == Press::Escape) g.Tap(Key::Escape);
    if (c.press == Press::PadA) g.Pad(GamepadButton::A);
    EXPECT_FALSE(g.nav.ringVisible());                         // nothing to show it on yet
    for (platform::GameObject* o : shown) o->SetActive(true);  // a panel opens
    g.tw.Frames(2);
    platform::UiRect ring;
    EXPECT_EQ(g.nav.ringVisible(), c.ring);
    EXPECT_EQ(g.nav.RingRect(ring), c.ring);
    EXPECT_TRUE(g.clicks.size() <= 1);  // the pointer's click on D, no more
  }
}

TEST(UiFocus, SlidersStepWithLeftAndRightAndTextFieldsEditOnEnterUntilEscape) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  auto& nav = platform::UiSystem::Of(tw.world()).navigator();
  auto& field = Widget("Name", {0, 200}, {400, 80}).AddComponent<platform::InputField>();
  auto& slider = Widget("Volume", {0, 0}, {400, 40}).AddComponent<platform::Slider>();
  slider.SetValueWithoutNotify(0.5f);
  auto tap = [&](Key k) {
    input.SetKey(k, true);
    input.SetKey(k, false);
    tw.Frames(2);
  };
  tap(Key::DownArrow);
  ASSERT_EQ(nav.focus(), &field);
  tap(Key::DownArrow);
  ASSERT_EQ(nav.focus(), &slider);
  tap(Key::RightArrow);
  tap(Key::RightArrow);
  EXPECT_FLOAT_EQ(slider.value(), 0.6f);
  tap(Key::LeftArrow);
  EXPECT_FLOAT_EQ(slider.value(), 0.55f);
  tap(Key::UpArrow);
  ASSERT_EQ(nav.focus(), &field);
  tap(Key::Return);
  EXPECT_TRUE(field.focused());
  input.AddText("Al");
  tap(Key::DownArrow);  // the field has the keys while it is edited
  EXPECT_EQ(nav.focus(), &field);
  tap(Key::Escape);
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(field.text, "Al");
}

TEST(UiFocus, WithNothingToFocusTheKeysAndPadRide) {
  TestWorld tw;
  auto& input = InputSystem::Of(tw.world());
  auto& nav = platform::UiSystem::Of(tw.world()).navigator();
  auto& pause = Widget("PauseBtn", {800, 450}, {100, 100}).AddComponent<Button>();
  pause.focusable = false;
  pause.shortcut = Key::Escape;
  input.SetGamepadButton(GamepadButton::A, true);
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButton("BHop"));
  EXPECT_EQ(nav.focus(), nullptr);
  EXPECT_FALSE(nav.ringVisible());
  input.SetGamepadButton(GamepadButton::A, false);
  tw.Frame();
  EXPECT_FALSE(platform::TouchInput::GetButton("BHop"));
}

}  // namespace
}  // namespace cranked::test
