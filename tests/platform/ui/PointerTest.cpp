/*
 * Feeds touches, keys and text to InputSystem, runs frames, and checks which widget is hit, held,
 * clicked or changed. Each test builds its widgets in a fresh TestWorld, and input takes effect
 * when a frame runs, so press state is read after Frame or Frames. Hit tests and the loss of a
 * hold when a widget is hidden are checked without a frame in between. Points go to At in
 * reference pixels from the bottom left, so a widget's offset is added to the screen centre (960,
 * 540). Several tests queue a press and its release before one frame and rely on neither being
 * lost.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchButton.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace cranked::test {
namespace {

using platform::Button;
using platform::InputSystem;
using platform::Key;
using platform::PointerTarget;
using platform::UiSystem;

// Two overlapping buttons, B drawn after (over) A, plus optional covers.
struct Overlap {
  // Must stay the first member: Widget takes no world argument, and members are initialised in
  // declaration order, so the world has to exist before the widgets and components below.
  TestWorld tw;
  // About the screen centre A spans x -150 to 150 and B spans -50 to 250, so a probe at 50 is
  // inside both and one at -100 is inside A alone.
  platform::GameObject& a = Widget("A", {0, 0}, {300, 300});
  platform::GameObject& b = Widget("B", {100, 0}, {300, 300});
  Button& ba = a.AddComponent<Button>();
  Button& bb = b.AddComponent<Button>();
  PointerTarget* HitAt(float x, float y) { return UiSystem::Of(tw.world()).HitTest(At(960 + x, 540 + y)); }
};

TEST(UiPointer, TopmostActiveWidgetTakesThePointer) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and reach the two buttons through
    // the argument. Covers they create come after A and B among the roots, hence on top of them.
    void (*setup)(Overlap&);
    float x;
    const char* expected;  // object hit, "" for none
  };
  const Case cases[] = {
      {"overlap goes to the later sibling", [](Overlap&) {}, 50, "B"},
      {"outside B only A", [](Overlap&) {}, -100, "A"},
      {"inactive B is ignored", [](Overlap& o) { o.b.SetActive(false); }, 50, "A"},
      {"disabled B component is ignored", [](Overlap& o) { o.bb.SetEnabled(false); }, 50, "A"},
      {"inactive parent hides its children",
       [](Overlap& o) {
         auto& box = Widget("Box", {0, 0}, {1920, 1080});
         // The box is centred on the screen, so A's offset means the same place under it, and the
         // expected miss comes from the inactive parent.
         o.a.transform().SetParent(&box.transform(), false);
         o.b.SetActive(false);
         box.SetActive(false);
       },
       -100, ""},
      {"a panel on top blocks",
       [](Overlap&) {
         Widget("Cover", {0, 0}, {1920, 1080}).AddComponent<platform::Panel>();
       },
       50, ""},
      {"a see-through panel does not",
       [](Overlap&) {
         Widget("Cover", {0, 0}, {1920, 1080}).AddComponent<platform::Panel>().raycastTarget = false;
       },
       50, "B"},
      {"a child image passes the press to its button",
       [](Overlap& o) {
         Widget("Icon", {0, 0}, {50, 50}, &o.a.transform()).AddComponent<platform::Image>();
         // B also spans x 0 and is drawn over A and its icon, so it would take the press if left
         // on.
         o.b.SetActive(false);
       },
       0, "A"},
      {"a label never takes the pointer",
       [](Overlap&) {
         Widget("Caption", {0, 0}, {1920, 1080}).AddComponent<platform::Label>().text = "hi";
       },
       50, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Overlap o;
    c.setup(o);
    PointerTarget* hit = o.HitAt(c.x, 0);
    // A miss is a null target; turning it into an empty string lets it compare with the "" of the
    // table.
    EXPECT_EQ(hit ? hit->gameObject().name() : std::string(), c.expected);
  }
}

TEST(UiPointer, ButtonClicksOnlyWhenLiftedOverItWhileInteractable) {
  struct Case {
    const char* name;
    bool interactable;
    float liftX;  // reference x offset of the lift from the button's centre
    bool deactivateWhileHeld;
    int clicks;
  };
  // The button is 200 wide, so a lift at offset 400 is well past its edge at 100.
  const Case cases[] = {
      {"press and lift inside", true, 0, false, 1},
      {"slide off before lifting", true, 400, false, 0},
      {"not interactable", false, 0, false, 0},
      {"hidden while held", true, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld tw;
    auto& g = Widget("PlayBtn", {0, 0}, {200, 100});
    auto& button = g.AddComponent<Button>();
    button.interactable = c.interactable;
    int clicks = 0, downs = 0;
    button.AddListener([&] { ++clicks; });
    button.onPointerDown.push_back([&] { ++downs; });
    auto& input = InputSystem::Of(tw.world());
    input.PointerDown(0, At(960, 540));
    tw.Frame();
    // A button that is not interactable neither shows as pressed nor reports the press to
    // onPointerDown.
    EXPECT_EQ(button.pressed(), c.interactable);
    EXPECT_EQ(downs, c.interactable ? 1 : 0);
    if (c.deactivateWhileHeld) {
      // Hiding drops the hold at once, with no frame needed. The button is shown again before the
      // lift, so the lift lands on a live button and still must not click: the press was lost for
      // good.
      g.SetActive(false);
      EXPECT_FALSE(button.held());
      g.SetActive(true);
    }
    input.PointerMove(0, At(960 + c.liftX, 540));
    input.PointerUp(0, At(960 + c.liftX, 540));
    tw.Frame();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(button.held());
  }
}

TEST(UiPointer, TwoFingersHoldTwoButtonsAtOnce) {
  TestWorld tw;
  auto& left = Widget("Left", {-600, -300}, {160, 160}).AddComponent<platform::TouchButton>();
  auto& hop = Widget("BHop", {600, -300}, {160, 160}).AddComponent<Button>();
  auto& ret = Widget("ReturnBtn", {600, 0}, {160, 160}).AddComponent<platform::TouchButton>();
  // The name TouchInput is asked for differs from the object's name here; Left sets no buttonName
  // and is found by its object name.
  ret.buttonName = "Return";
  auto& input = InputSystem::Of(tw.world());

  input.PointerDown(1, At(360, 240));  // first finger on Left
  tw.Frame();
  input.PointerDown(2, At(1560, 240));  // second finger on BHop while the first stays
  input.PointerDown(3, At(1560, 540));  // third on Return
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButton("Left"));
  EXPECT_TRUE(hop.pressed());
  EXPECT_TRUE(platform::TouchInput::GetButton("Return"));
  EXPECT_TRUE(platform::TouchInput::GetButtonDown("Return"));

  input.PointerUp(1, At(360, 240));
  tw.Frame();
  // Lifting one finger ends only that finger's hold; the other two pointer ids keep theirs.
  EXPECT_FALSE(left.held());
  EXPECT_FALSE(platform::TouchInput::GetButton("Left"));
  EXPECT_TRUE(hop.pressed());
  EXPECT_TRUE(platform::TouchInput::GetButton("Return"));
  EXPECT_FALSE(platform::TouchInput::GetButtonDown("Return"));  // an edge lasts one frame

  // A finger that slides off keeps holding what it pressed.
  input.PointerMove(2, At(1000, 800));
  // The third finger lifts where it pressed, in the same frame in which the second has moved off
  // BHop, so a release and a slide are told apart by pointer id.
  input.PointerUp(3, At(1560, 540));
  tw.Frame();
  EXPECT_TRUE(hop.pressed());
  EXPECT_FALSE(platform::TouchInput::GetButton("Return"));
  EXPECT_TRUE(platform::TouchInput::GetButtonUp("Return"));

  // Hiding the controls lets go.
  hop.gameObject().SetActive(false);
  EXPECT_FALSE(hop.held());
}

TEST(UiPointer, KeyboardShortcutHoldsAButtonWhileTheKeyIsHeld) {
  TestWorld tw;
  auto& pause = Widget("Pause", {800, 450}, {100, 100}).AddComponent<Button>();
  pause.shortcut = Key::Escape;
  int clicks = 0;
  pause.AddListener([&] { ++clicks; });
  auto& sprint = Widget("Sprint", {400, -300}, {160, 160}).AddComponent<platform::TouchButton>();
  sprint.shortcut = Key::LeftShift;
  auto& input = InputSystem::Of(tw.world());

  input.SetKey(Key::Escape, true);
  input.SetKey(Key::LeftShift, true);
  // Several frames with the key down give no click, as the click belongs to the release.
  tw.Frames(3);
  EXPECT_TRUE(pause.pressed());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(platform::TouchInput::GetButton("Sprint"));
  // A finger on the same touch button meanwhile: it stays held until both let go.
  input.PointerDown(1, At(1360, 240));
  tw.Frame();
  input.SetKey(Key::Escape, false);
  input.SetKey(Key::LeftShift, false);
  tw.Frame();
  EXPECT_EQ(clicks, 1);  // a shortcut release is a click
  // The key is up but finger 1 is still down, so releasing one source must not clear the other's
  // hold.
  EXPECT_TRUE(platform::TouchInput::GetButton("Sprint"));
  input.PointerUp(1, At(1360, 240));
  tw.Frame();
  EXPECT_FALSE(platform::TouchInput::GetButton("Sprint"));
}

TEST(UiPointer, AShortcutKeyTappedBetweenTwoFramesStillClicks) {
  TestWorld tw;
  auto& resume = Widget("Resume", {0, 0}, {300, 100}).AddComponent<Button>();
  resume.shortcut = Key::Escape;
  int clicks = 0;
  resume.AddListener([&] { ++clicks; });
  auto& input = InputSystem::Of(tw.world());
  input.SetKey(Key::Escape, true);  // a 12 ms tap: down and up before the next frame
  input.SetKey(Key::Escape, false);
  tw.Frame();
  EXPECT_TRUE(resume.pressed());
  // The first frame shows the press and the second delivers the release, so even the shortest tap
  // is seen as pressed before it clicks.
  tw.Frame();
  EXPECT_EQ(clicks, 1);
  // Extra frames prove that the one tap is not counted twice.
  tw.Frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST(UiPointer, AShortcutBoundToAnAxisIsHeldByEveryInputOfThatAxisWay) {
  TestWorld tw;
  auto& forward = Widget("Forward", {0, 0}, {160, 160}).AddComponent<platform::TouchButton>();
  forward.shortcut = Key::W;
  // The up arrow is not the shortcut key, so it can hold this button only through the axis. The
  // sign picks the positive way, which leaves the down arrow and -1 without effect.
  forward.shortcutAxis = "Vertical";
  forward.shortcutAxisSign = 1;
  auto& input = InputSystem::Of(tw.world());
  struct Case {
    const char* what;
    Key key;
    float axis;  // scripted axis value
    bool held;
  };
  for (const Case c :
       {Case{"its key", Key::W, 0.0f, true}, Case{"the up arrow", Key::UpArrow, 0.0f, true},
        Case{"the axis", Key::None, 1.0f, true}, Case{"the other way", Key::DownArrow, 0.0f, false},
        Case{"the other way on the axis", Key::None, -1.0f, false},
        Case{"nothing", Key::None, 0.0f, false}}) {
    if (c.key != Key::None) input.SetKey(c.key, true);
    // Key cases pass 0 here and the up arrow must still hold the button, so a zero override may
    // not mask what the keys give the axis.
    input.SetAxisOverride("Vertical", c.axis);
    tw.Frames(2);
    EXPECT_EQ(platform::TouchInput::GetButton("Forward"), c.held) << c.what;
    // One world serves the whole table, so key and axis are both put back, and the release is
    // checked, before the next case starts.
    if (c.key != Key::None) input.SetKey(c.key, false);
    input.SetAxisOverride("Vertical", 0.0f);
    tw.Frames(2);
    EXPECT_FALSE(platform::TouchInput::GetButton("Forward")) << c.what << ", let go";
  }
}

TEST(UiPointer, ATapBetweenTwoFramesIsHeldForOneFrame) {
  TestWorld tw;
  Widget("BHop", {0, 0}, {160, 160}).AddComponent<platform::TouchButton>();
  auto& input = InputSystem::Of(tw.world());
  input.PointerDown(1, At(960, 540));
  input.PointerUp(1, At(960, 540));
  tw.Frame();
  EXPECT_TRUE(platform::TouchInput::GetButton("BHop"));
  EXPECT_TRUE(platform::TouchInput::GetButtonDown("BHop"));
  // The release waits for the second frame, so code polling once a frame sees both edges of the
  // tap.
  tw.Frame();
  EXPECT_FALSE(platform::TouchInput::GetButton("BHop"));
  EXPECT_TRUE(platform::TouchInput::GetButtonUp("BHop"));
}

TEST(UiPointer, SliderFollowsTheDragWithinItsRange) {
  TestWorld tw;
  auto& slider = Widget("Volume", {0, 0}, {400, 40}).AddComponent<platform::Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  std::vector<float> seen;
  slider.onValueChanged.push_back([&](float v) { seen.push_back(v); });
  auto& input = InputSystem::Of(tw.world());
  // The slider is 400 wide and centred on 960, so its left edge is at 760. 100 / 400 of the range
  // 0 to 10 is 2.5, rounded up to 3; 500 / 400 would be 12.5 and is held at 10. Both moves come
  // before a single frame, yet each is reported, and the lift adds no third value.
  input.PointerDown(0, At(760 + 100, 540));  // a quarter along
  input.PointerMove(0, At(760 + 500, 540));  // past the end
  input.PointerUp(0, At(760 + 500, 540));
  tw.Frames(2);
  EXPECT_EQ(seen, (std::vector<float>{3, 10}));  // a quarter of 10 rounds to 3; past the end clamps
  slider.SetValue(-4);
  EXPECT_EQ(slider.value(), 0);
}

TEST(UiPointer, TextFieldTakesTypingUpToItsLimitAndConfirmsOnReturn) {
  TestWorld tw;
  auto& field = Widget("Name", {0, 0}, {400, 60}).AddComponent<platform::InputField>();
  field.characterLimit = 5;
  std::vector<std::string> ended;
  field.onEndEdit.push_back([&](const std::string& t) { ended.push_back(t); });
  auto& input = InputSystem::Of(tw.world());
  // A frame runs before the field gets the focus, so this text has to be dropped, not kept for
  // later.
  input.AddText("ignored");  // not focused yet
  tw.Frame();
  input.PointerDown(0, At(960, 540));
  input.PointerUp(0, At(960, 540));
  tw.Frame();
  ASSERT_TRUE(field.focused());
  // Seven characters come in and five fit: R, e, n and two accented letters, which take seven
  // bytes. The z after the last escape is not a hex digit, so it ends the escape; a letter from a
  // to f there would be read into it.
  input.AddText("Ren\xC3\xA9\xC3\xA9zz");  // UTF-8: limit counts characters, not bytes
  tw.Frame();
  EXPECT_EQ(field.text, "Ren\xC3\xA9\xC3\xA9");
  input.SetKey(Key::Backspace, true);
  tw.Frame();
  input.SetKey(Key::Backspace, false);
  // Three quick Backspaces within one frame delete three characters, in typing order.
  input.AddText("xy");
  // The field holds four characters after the first Backspace, so x fits as the fifth and y is
  // refused. Three deletions then take x, the accented letter and n, leaving "Re" for the "!" to
  // follow. Handling all text before the keys would refuse the "!" too and end with "Re".
  for (int i = 0; i < 3; ++i) {
    input.SetKey(Key::Backspace, true);
    input.SetKey(Key::Backspace, false);
  }
  input.AddText("!");
  tw.Frame();
  EXPECT_EQ(field.text, "Re!");
  input.SetKey(Key::Return, true);
  // Return gives up the focus and reports the final text exactly once.
  tw.Frame();
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Re!"}));
}

}  // namespace
}  // namespace cranked::test
