#pragma once
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/input/GamepadButton.h"
#include "platform/input/InputBindings.h"
#include "platform/input/Key.h"
#include "platform/input/PointerEvent.h"
#include "platform/math/Types.h"

union SDL_Event;

namespace platform {

class World;

// What the player last played with: the keyboard (and mouse; the default), a game
// controller, or the touch screen.
enum class InputDevice { Keyboard, Gamepad, Touch };

// Keyboard, pointers, touch, gamepad and the named on-screen buttons of one World.
//
// Outside events (HandleEvent, or the Set*/Pointer* calls that scripted input and tests
// use: the same paths) may arrive at any time between frames. The input step of the frame
// (World::Frame step 4) first lets the feeders add their events (scripted input), then
// fixes this frame's key edges, routes the pointer events to the UI, and settles the named
// buttons' edges. So every Update of a frame sees one consistent picture:
//   GetKey       held now;
//   GetKeyDown   went down since the previous frame's input step;
//   GetKeyUp     went up since then.
// No press is lost: a key, named button or pad button pressed and let go between two frames
// reads as held (and down) for that one frame and as up in the next, like a short hold.
class InputSystem : public WorldSystem {
 public:
  // Gives each frame's input step a chance to add events first (game time in scaled
  // seconds since the World started).
  using Feeder = std::function<void(InputSystem&, float gameTime)>;

  explicit InputSystem(World& world);
  static InputSystem& Of(World& world);
  World& world() const { return *world_; }

  // ---- outside events
  void HandleEvent(const SDL_Event& event);
  void SetKey(Key key, bool down);
  // A scripted or otherwise injected axis value, added to keyboard and gamepad.
  void SetAxisOverride(std::string_view axis, float value);
  void PointerDown(int pointerId, Vector2 windowPosition);
  void PointerMove(int pointerId, Vector2 windowPosition);
  void PointerUp(int pointerId, Vector2 windowPosition);
  void AddText(std::string_view utf8);
  void SetGamepadButton(GamepadButton button, bool down);
  // Stick values in [-1, 1], x right, y up. The left stick drives the axes, the right one
  // turns the view like a drag in the look area.
  void SetGamepadStick(Vector2 left);
  void SetGamepadLookStick(Vector2 right) { lookStick_ = right; }
  // Lets go of every key, pointer and pad button (the window lost the focus).
  void ReleaseAll();
  // How many times the window lost the focus since the start (a ride pauses on a loss).
  int focusLosses() const { return focusLosses_; }
  // The window's size in pixels (the headless virtual window is 1920x1080).
  void SetWindowSize(int width, int height);
  Vector2 windowSize() const { return windowSize_; }

  // The device of the latest key press, mouse press, pad button or stick push, or touch; a
  // controller plugged in counts as the controller.
  InputDevice lastDevice() const { return lastDevice_; }
  // A finger has touched the screen since this World began.
  bool touched() const { return touched_; }
  // A touch that comes from elsewhere than SDL's finger events (a scripted press of an
  // on-screen widget stands for a finger).
  void NoteTouch() {
    touched_ = true;
    lastDevice_ = InputDevice::Touch;
  }

  // ---- queries (valid for the whole frame after the input step)
  bool GetKey(Key key) const { return frameHeld_[Index(key)]; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }
  bool GetKeyUp(Key key) const { return up_[Index(key)]; }
  // "Horizontal" (the steer left and right bindings, stick x) and "Vertical" (brake and
  // pedal, stick y) as -1, 0 or 1; "Mouse X"/"Mouse Y" as this frame's look drag (the look
  // area, the right stick, the look bindings). Any other name reads 0 and is named once in
  // the log (a typo in a script would otherwise go unseen).
  float GetAxisRaw(std::string_view axis) const;
  // Text typed this frame (UTF-8), for a focused text field, in the order typed. Each
  // Backspace press (and each of its key repeats) is a '\b' in its place, so "ab\bc" typed
  // within one frame leaves "ac" and three quick Backspaces delete three characters.
  const std::string& textThisFrame() const { return text_; }
  // Pointers currently down, by id, in window pixels.
  const std::map<int, Vector2>& pointersDown() const { return pointersDown_; }

  // ---- the riding actions' bindings (defaults until the game sets the player's). Each
  // action's keys and pad button hold its named button (InputBindings::ButtonName); a key
  // holds it exactly while GetKey reads the key held, taps included. Applies at once: a pad
  // button held across the change holds its new action from then on.
  const InputBindings& bindings() const { return bindings_; }
  void SetBindings(const InputBindings& bindings);
  // Counts SetBindings calls, so labels that name bindings know when to write themselves.
  int bindingsVersion() const { return bindingsVersion_; }
  // Whether `key` holds the named button `name` (a widget whose shortcut button that is
  // takes the key, like one whose shortcut is the key itself).
  bool KeyHoldsButton(Key key, std::string_view name) const;
  // The key or pad button that went down this frame (the lowest, if several), for a
  // controls screen waiting for the one to bind.
  std::optional<Key> KeyWentDown() const;
  std::optional<GamepadButton> PadButtonWentDown() const;

  // ---- named buttons ("Return", "Respawn", "BHop"...): held while any holder holds them
  void HoldNamedButton(std::string_view name, bool hold);
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  void MapGamepadButton(GamepadButton button, std::string name);

  // ---- the pad itself, for menus (valid for the whole frame after the input step)
  bool GetPadButton(GamepadButton button) const;      // held now (a tap counts this frame)
  bool GetPadButtonDown(GamepadButton button) const;  // went down since the last step
  // The d-pad and the left stick past a firm push, each axis -1, 0 or 1 (x right, y up).
  Vector2 PadDirection() const;
  // While a menu takes the pad (the UI system says so during pointer routing), presses of
  // these buttons do not hold their named buttons: A on a menu clicks, it does not hop. A
  // press keeps the owner it started with until let go.
  void SetPadTakenByMenu(GamepadButton button, bool taken);

  // ---- pads as devices. Each connected controller keeps its own buttons and sticks; what
  // the game reads is all of them together, so two pads ride at once and unplugging one
  // lets go only of what that one held.
  // How many times a pad was plugged in or out since the start (a ride pauses on a change).
  int padConnectionChanges() const { return padConnectionChanges_; }
  int padsConnected() const { return static_cast<int>(devices_.size()); }
  // Rumble on every connected pad: low- and high-frequency motors in [0, 1] for `seconds`,
  // scaled by rumbleStrength (0 off .. 1 full). The last request is kept for tests.
  float rumbleStrength = 1.0f;
  void Rumble(float low, float high, float seconds);
  struct RumbleRequest {
    float low = 0.0f, high = 0.0f, seconds = 0.0f;
    int count = 0;  // requests so far that reached the motors (strength above 0)
  };
  const RumbleRequest& lastRumble() const { return lastRumble_; }
  // The look area's drag, in its own units, added during pointer routing.
  void AddLookDelta(Vector2 delta) { lookDelta_ += delta; }

  // ---- wiring
  void SetPointerSink(PointerSink* sink) { sink_ = sink; }
  void AddFeeder(Feeder feeder) { feeders_.push_back(std::move(feeder)); }
  // Asks the window for text input events (no-op headless).
  void SetTextInputActive(bool on);

  void Input() override;

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  int FingerPointer(long long fingerId, bool create);
  Vector2 StickAxes() const;
  Vector2 StickOnly() const;
  struct PadDevice {
    std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons{};
    Vector2 stick{0.0f, 0.0f}, look{0.0f, 0.0f};
  };
  void SetDeviceButton(int device, GamepadButton button, bool down);
  void MergeDeviceSticks();
  std::map<int, PadDevice> devices_;  // by SDL instance id
  int padConnectionChanges_ = 0;
  int focusLosses_ = 0;
  RumbleRequest lastRumble_;

  struct Named {
    int holders = 0;            // on-screen buttons and scripts holding it
    int padHolders = 0;         // gamepad buttons mapped to it
    bool pressedSince = false;  // a holder came since the last input step (taps count)
    bool keyHeld = false;       // a key bound to it reads held this frame
    bool keyDown = false;       // a key bound to it reads down this frame
    bool heldFrame = false;     // held by holders or pad as this frame reads it
    bool heldBefore = false;    // held by anything in the previous frame
    bool down = false;
    bool up = false;
  };

  World* world_;
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  // held_: live state; frameHeld_: what this frame reads (taps included); deferredUp_: keys
  // tapped last frame whose release this frame reports.
  std::bitset<kKeys> held_, frameHeld_, down_, up_, pendingDown_, pendingUp_, deferredUp_;
  std::map<std::string, float, std::less<>> axisOverride_;
  std::vector<PointerEvent> pendingPointers_, framePointers_;
  std::map<int, Vector2> pointersDown_;
  std::map<long long, int> fingers_;
  int nextFinger_ = 1;
  std::string pendingText_, text_;
  static constexpr std::size_t kPadButtons = static_cast<std::size_t>(GamepadButton::Count);
  std::array<bool, kPadButtons> pad_{};
  // Went down since the last step; this frame's reading; pressed while a menu took it.
  std::array<bool, kPadButtons> padPendingDown_{}, padDown_{}, padFrameHeld_{}, padForMenu_{}, padTaken_{};
  std::array<std::string, static_cast<std::size_t>(GamepadButton::Count)> padMap_;
  Vector2 stick_{0.0f, 0.0f};
  Vector2 lookStick_{0.0f, 0.0f};
  Vector2 windowSize_{1920.0f, 1080.0f};
  Vector2 lookDelta_{0.0f, 0.0f}, frameLook_{0.0f, 0.0f};
  // Looked up by name for every shortcut test of every frame: hashed (the order is never read).
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Named, NameHash, std::equal_to<>> named_;
  Named& NamedButton(std::string_view name);
  // Held for the axes: by a key or a live holder, without the tap's extra frame (as the keys
  // and the d-pad always read there).
  float AxisButton(InputAction action) const;
  InputBindings bindings_;
  int bindingsVersion_ = 0;
  std::array<Named*, kKeys> keyNamed_{};  // the named button each key holds
  std::array<Named*, static_cast<std::size_t>(InputAction::Count)> actionNamed_{};
  PointerSink* sink_ = nullptr;
  std::vector<Feeder> feeders_;
  bool textInputOn_ = false;
  InputDevice lastDevice_ = InputDevice::Keyboard;
  bool touched_ = false;
  mutable std::set<std::string, std::less<>> unknownAxes_;  // each named once in the log
};

}  // namespace platform
