// The controls card and the on-screen riding buttons that wait for a touch, in the real
// gameplay scene.
#include "race/ControlsCard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "RideScene.h"
#include "bicycle/MobileButtonHandler.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "race/BindingLabel.h"

namespace cranked {
namespace {

using platform::InputDevice;
using platform::PreferenceStore;

// Looks the card up at each call, because Restart builds the scene again and a reference from the
// ride before must not be kept. The scene has to contain a card, as the result is dereferenced
// unchecked.
ControlsCard& Card() { return *platform::World::Current().FindObjectOfType<ControlsCard>(); }

// Joins the card's text into one string to search in, with lines such as "Wheelie: X". Entries of
// actions and bindings belong together by index, so both lists need the same length and order.
std::string CardText(const ControlsCard& card) {
  std::string all = card.heading->text + "\n";
  for (std::size_t i = 0; i < card.actions.size(); ++i)
    all += card.actions[i]->text + ": " + card.bindings[i]->text + "\n";
  return all;
}

// Presses a button by its object's name. A failed ASSERT leaves this helper but not the test that
// called it, which goes on with the failure recorded.
void Click(const char* name) {
  platform::GameObject* g = platform::GameObject::Find(name);
  ASSERT_NE(g, nullptr) << name;
  g->GetComponent<platform::Button>()->Click();
}

// What a press at the middle of a widget reaches.
platform::PointerTarget* HitAt(test::TestWorld& tw, const platform::Ref<platform::GameObject>& g) {
  // Goes through the same hit test as a real press, so a widget that is hidden or covered is not
  // the one returned.
  auto& ui = platform::UiSystem::Of(tw.world());
  return ui.HitTest(ui.WindowRect(*g->GetComponent<platform::RectTransform>()).center());
}

TEST(ControlsCard, OpensOnRidesUntilDismissedAndComesBackOnRequest) {
  Ride first(0, 1);
  first.Run(0.2f);
  ASSERT_TRUE(Card().open()) << "a first ride shows the controls";
  EXPECT_NE(CardText(Card()).find("KEYBOARD"), std::string::npos);
  // Not dismissed: it steps aside when the ride starts, and the next ride shows it again.
  first.gm().SkipIntro();
  // Until reports a negative time when the condition does not come true within the limit, so the
  // check for 0 or more doubles as the timeout check.
  ASSERT_GE(first.Until([&] { return first.clock()._timeStart; }, 8.0f), 0.0f);
  first.Run(2 * test::TestWorld::kFrameTime);
  EXPECT_FALSE(Card().open()) << "the track is clear once the clock runs";
  // Stepping aside for the ride does not count as having seen the card. The key is written once
  // the player closes it, as the click below shows.
  EXPECT_FALSE(PreferenceStore::HasKey("controlsCardSeen"));
  first.gm().Restart();
  // The close button can be found while the card is open, so its return marks the new ride's card.
  ASSERT_GE(first.Until([&] { return platform::GameObject::Find("CloseControlsCard") != nullptr; }, 10.0f),
            0.0f);
  ControlsCard& card = Card();
  ASSERT_TRUE(card.open());
  Click("CloseControlsCard");
  first.Run(0.1f);
  EXPECT_FALSE(card.open());
  EXPECT_EQ(PreferenceStore::ReadInt("controlsCardSeen"), 1);

  // Any later ride starts without it (a fresh World over the same store).
  auto& input = platform::InputSystem::Of(first.tw().world());
  first.gm().Restart();
  ASSERT_GE(first.Until(
                [&] {
                  return platform::GameObject::Find("CloseControlsCard") == nullptr &&
                         GameManager::instance && GameManager::instance->_currentCycle;
                },
                10.0f),
            0.0f);
  first.Run(0.2f);
  EXPECT_FALSE(Card().open());
  // H opens and closes it; so does the pause panel's button.
  input.SetKey(platform::Key::H, true);
  // The key is held for several frames but the card toggles once, so it answers to the press and
  // not to the key being down.
  first.Run(0.05f);
  input.SetKey(platform::Key::H, false);
  EXPECT_TRUE(Card().open());
  input.SetKey(platform::Key::H, true);
  first.Run(0.05f);
  input.SetKey(platform::Key::H, false);
  EXPECT_FALSE(Card().open());
  // The frames after the pause let the panel come up before its button is looked for.
  GameUIManager::Instance->PauseBtn();
  first.Run(0.05f);
  Click("OpenControlsCard");
  first.Run(0.05f);
  EXPECT_TRUE(Card().open()) << "from the pause panel";
}

TEST(ControlsCard, SpeaksForTheDeviceInUseAndNamesTheKeysTheButtonsUse) {
  Ride ride(0, 1);
  ride.Run(0.2f);
  ControlsCard& card = Card();
  ASSERT_TRUE(card.open());
  // The keyboard card names the very keys the riding buttons answer to.
  const std::string keyboard = CardText(card);
  const platform::InputBindings& bindings = platform::InputSystem::Of(ride.tw().world()).bindings();
  // Follows the link from a button on the screen to a key: the button's shortcut name leads to the
  // action of the same name, and that action's first key gives the label. The expected text is
  // thus taken from the bindings, and a changed default key needs no change here.
  for (const auto& button : GameUIManager::Instance->controlButtons) {
    std::string key;
    for (std::size_t a = 0; a < platform::InputBindings::kActions; ++a) {
      const auto action = static_cast<platform::InputAction>(a);
      if (platform::InputBindings::ButtonName(action) == button->shortcutButton)
        key = platform::KeyLabel(bindings.FirstKey(action));
    }
    ASSERT_FALSE(key.empty()) << button->gameObject().name() << " follows no action";
    EXPECT_NE(keyboard.find(key), std::string::npos) << button->gameObject().name() << ": " << key;
  }
  for (const char* line : {"Left Ctrl", "Backspace", "Back to checkpoint", "Esc", "Left Shift"})
    EXPECT_NE(keyboard.find(line), std::string::npos) << line;
  // Picking up a controller turns the open card to its buttons; A closes it.
  auto& input = platform::InputSystem::Of(ride.tw().world());
  // The D-pad is enough to make the controller the device in use, and unlike A it leaves the card
  // open to be read.
  input.SetGamepadButton(platform::GamepadButton::DPadUp, true);
  ride.Run(0.05f);
  input.SetGamepadButton(platform::GamepadButton::DPadUp, false);
  const std::string pad = CardText(card);
  EXPECT_NE(pad.find("CONTROLLER"), std::string::npos);
  for (const char* line :
       {"Hold A", "Back to checkpoint: Back", "Wheelie: X", "Get off / back on: B", "Start"})
    EXPECT_NE(pad.find(line), std::string::npos) << line;
  // The button is released after the frames have run, since a press and release before the next
  // frame might not be seen as a press.
  input.SetGamepadButton(platform::GamepadButton::A, true);
  ride.Run(0.05f);
  input.SetGamepadButton(platform::GamepadButton::A, false);
  EXPECT_FALSE(card.open());
}

// A rebinding during a ride shows at once: the open card, its button and the card's key
// follow the new bindings, and the old key no longer opens it.
TEST(ControlsCard, NamesTheBindingsAsTheyChange) {
  Ride ride(0, 1);
  ride.Run(0.2f);
  ControlsCard& card = Card();
  ASSERT_TRUE(card.open());
  auto& input = platform::InputSystem::Of(ride.tw().world());
  // This is a copy. The changes below reach the game when SetBindings hands the whole set back.
  platform::InputBindings b = input.bindings();
  b.Bind(platform::InputAction::Hop, platform::BindingSlot::Key1, platform::Key::J);
  b.Bind(platform::InputAction::ControlsCard, platform::BindingSlot::Key1, platform::Key::K);
  b.Bind(platform::InputAction::LookRight, platform::BindingSlot::Key1, platform::Key::Q);
  input.SetBindings(b);
  ride.Run(0.05f);
  const std::string text = CardText(card);
  // Looking left keeps its key, so the line shows the old "-" next to the new Q. The jump line
  // shows that a key is placed inside a longer sentence.
  for (const char* line : {"Jump: Hold J, let go to jump", "Look around: Drag with the mouse, or - / Q"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  auto* close = platform::GameObject::Find("CloseControlsCard");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetComponentInChildren<platform::Label>()->text, "GOT IT  (K)");
  // The order matters. If H still worked, it would close the card and K would open it again, and
  // the check after the loop would find it open.
  for (platform::Key key : {platform::Key::H, platform::Key::K}) {
    input.SetKey(key, true);
    ride.Run(0.05f);
    input.SetKey(key, false);
    ride.Run(0.05f);
  }
  EXPECT_FALSE(card.open()) << "H did nothing, K closed it";
}

// A hint names the control of the device last used, or says it plainly without one.
TEST(BindingLabel, FillsItsFormatForTheDeviceOrFallsBackToPlain) {
  // These bindings stand alone and start from the defaults, so the test needs neither a World nor
  // a ride.
  platform::InputBindings b;
  b.Bind(platform::InputAction::Respawn, platform::GamepadButton::LeftShoulder);
  // Takes the card's key away. Its keyboard row below must then fall back to the plain text, as an
  // empty pair of brackets would tell the player nothing.
  b.Bind(platform::InputAction::ControlsCard, platform::BindingSlot::Key1, platform::Key::None);
  struct Case {
    platform::InputAction action;
    InputDevice device;
    const char* text;
  } cases[] = {
      {platform::InputAction::Respawn, InputDevice::Keyboard, "Tap RESPAWN (R) to ride on"},
      {platform::InputAction::Respawn, InputDevice::Gamepad, "Tap RESPAWN (LB) to ride on"},
      {platform::InputAction::Respawn, InputDevice::Touch, "Tap RESPAWN to ride on"},
      {platform::InputAction::ControlsCard, InputDevice::Keyboard, "Tap RESPAWN to ride on"},
      {platform::InputAction::Sprint, InputDevice::Keyboard, "Tap RESPAWN (Left Shift) to ride on"},
  };
  BindingLabel label;
  // The braces mark where the control's name goes. Touch has no name to put there, so it uses the
  // plain text too.
  label.format = "Tap RESPAWN ({}) to ride on";
  label.plain = "Tap RESPAWN to ride on";
  for (const Case& c : cases) {
    label.action = c.action;
    EXPECT_EQ(label.Text(b, c.device), c.text);
  }
}

// Goes through the same steps with the setting off and on. The rounds differ in whether the button
// can be hit before the first touch; the key works in both, and after a touch the button can be
// hit in both.
TEST(TouchButtons, WaitForATouchUnlessAlwaysShownAndTheirKeysWorkMeanwhile) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    Ride ride(0, 1, 1, [&](GameManager&) {});
    if (always) {
      // The setting is read when the ride's scene is built: set it, then start a new ride.
      PreferenceStore::WriteInt("alwaysShowTouchButtons", 1);
      ride.gm().Restart();
      ASSERT_GE(ride.Until(
                    [&] {
                      return GameUIManager::Instance && GameManager::instance &&
                             GameManager::instance->_currentCycle && GameUIManager::Instance->ControlButtons;
                    },
                    10.0f),
                0.0f);
      ride.Run(0.1f);
    }
    // The intro is skipped and the clock awaited, so that the buttons are judged during the ride
    // itself.
    ride.gm().SkipIntro();
    ASSERT_GE(ride.Until([&] { return ride.clock()._timeStart; }, 8.0f), 0.0f);
    ride.Run(0.1f);
    GameUIManager& hud = *GameUIManager::Instance;
    // Taken by position in the list; the name check below catches a change in the order.
    MobileButtonHandler& forward = *hud.controlButtons[2];
    ASSERT_EQ(forward.gameObject().name(), "Forward");
    platform::Ref<platform::GameObject> forwardObject(&forward.gameObject());
    // The comparison is true when the press would land on the Forward button. It has to match the
    // setting, as nothing has touched the screen yet.
    EXPECT_EQ(HitAt(ride.tw(), forwardObject) == &forward, always) << "hit by a press only once shown";
    auto& input = platform::InputSystem::Of(ride.tw().world());
    input.SetKey(platform::Key::W, true);
    ride.Run(0.05f);
    // A hidden button still follows its key, because the bicycle is ridden through the state of
    // these buttons whether or not they are drawn.
    EXPECT_EQ(forward.buttonPressed, 1) << "W presses it, seen or not";
    input.SetKey(platform::Key::W, false);
    ride.Run(0.05f);
    // The first touch anywhere brings the buttons.
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window, from 0 to 1. This point is half-way
    // across and above the middle, so the touch does not need to land on a button.
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.3f;
    input.HandleEvent(touch);
    touch.type = SDL_FINGERUP;
    // Finger down and up arrive before the next frame runs, and even so short a touch has to bring
    // the buttons.
    input.HandleEvent(touch);
    ride.Run(0.05f);
    EXPECT_EQ(HitAt(ride.tw(), forwardObject), &forward);
  }
}

TEST(TouchButtons, AScriptedPressOfAHiddenButtonCountsAsATouch) {
  Ride ride(0, 1);
  // The script holds the button from 6.0 to 6.5 s. The wait of 7 s below spans that time and ends
  // as soon as the press arrives.
  platform::ScriptedInput::Parse(R"([{"t": 6.0, "button": "Forward", "down": true},
                                     {"t": 6.5, "button": "Forward", "down": false}])",
                                 "test script")
      ->AttachTo(ride.tw().world());
  ride.gm().SkipIntro();
  MobileButtonHandler& forward = *GameUIManager::Instance->controlButtons[2];
  ASSERT_GE(ride.Until([&] { return forward.buttonPressed == 1; }, 7.0f), 0.0f) << "pressed by the script";
  // The script names a button and gives no finger event, yet the input system must count it as a
  // touch. That way a scripted ride brings up the buttons as a real finger would.
  EXPECT_TRUE(platform::InputSystem::Of(ride.tw().world()).touched());
}

}  // namespace
}  // namespace cranked
