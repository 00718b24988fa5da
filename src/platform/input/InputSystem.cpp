/*
 * Turns SDL events and injected input into one settled picture per frame. Key, pointer, pad and
 * text calls update live state at once and queue their edges; Input() then runs the feeders, moves
 * the queued edges into the frame's state, routes the pointers, and settles the look drag and the
 * named buttons, in that order. Controllers are tracked one by one in devices_ and merged before
 * they reach the shared pad and stick state. Bindings tie keys and pad buttons to entries of
 * named_, which the queries read by name or through cached pointers.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// Stick travel below this reads as centred; beyond it the raw axis is -1 or 1.
constexpr float kStickDeadZone = 0.35f;
// The right stick fully over turns the view as a drag of this many look units a second.
constexpr float kLookStickSpeed = 60.0f;
// Applied per axis and without rescaling, so the turn starts at a step: at 0.19 the view stands
// still, at 0.21 it turns 12.6 units a second.
constexpr float kLookStickDeadZone = 0.2f;
// Trigger travel beyond this holds the trigger's named button.
constexpr float kTriggerThreshold = 0.5f;

// Scancodes name physical positions, so the result does not depend on the keyboard layout. The
// three range cases need Key to keep its letters, 1 to 9 and F1 to F12 consecutive and in SDL's
// order. A key without a counterpart becomes Key::None, which SetKey drops.
Key KeyFromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    // SDL numbers 0 after 9, not before 1, so it falls outside the digit range above.
    case SDL_SCANCODE_0:
      return Key::Alpha0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    default:
      return Key::None;
  }
}

// The triggers are missing because SDL reports them as axes; HandleEvent turns them into buttons
// by threshold. Buttons without a counterpart give nullopt and are ignored there.
std::optional<GamepadButton> PadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DPadRight;
    default:
      return std::nullopt;
  }
}

// Mouse positions come in window points; the canvas works in drawable pixels (they differ on
// high-density screens).
Vector2 MousePixels(Uint32 windowId, int x, int y, Vector2 pixels) {
  Vector2 p{static_cast<float>(x), static_cast<float>(y)};
  // An event whose window is unknown keeps its position unscaled.
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(w, &pw, &ph);
    // With a window of 960x540 points and 1920x1080 pixels, (100, 50) becomes (200, 100). The size
    // test keeps a zero-sized window from dividing by zero.
    if (pw > 0 && ph > 0) p *= Vector2{pixels.x / static_cast<float>(pw), pixels.y / static_cast<float>(ph)};
  }
  return p;
}

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

// Binding the defaults here fills actionNamed_ and keyNamed_ before the first query or input step
// reads them.
InputSystem::InputSystem(World& world) : world_(&world) { SetBindings(InputBindings()); }

// Finds the entry or creates it. keyNamed_ and actionNamed_ keep pointers to these entries: an
// unordered_map leaves its elements in place when it rehashes, but erasing one would leave those
// pointers dangling.
InputSystem::Named& InputSystem::NamedButton(std::string_view name) {
  auto it = named_.find(name);
  if (it == named_.end()) it = named_.emplace(std::string(name), Named{}).first;
  return it->second;
}

// Rebuilds the key and pad tables from nothing, then moves the hold counts of pad buttons that are
// down. Keys need no such move, as Input() works out keyHeld afresh at each step.
void InputSystem::SetBindings(const InputBindings& bindings) {
  // Pad buttons held now let go of their old action and hold the new one.
  std::array<std::string, kPadButtons> before = padMap_;
  bindings_ = bindings;
  ++bindingsVersion_;
  keyNamed_.fill(nullptr);
  // This also drops names set through MapGamepadButton, so such a mapping has to be made again
  // after a change of bindings.
  for (std::string& name : padMap_) name.clear();
  for (std::size_t a = 0; a < actionNamed_.size(); ++a) {
    const auto action = static_cast<InputAction>(a);
    Named& named = NamedButton(InputBindings::ButtonName(action));
    actionNamed_[a] = &named;
    const ActionBinding& b = bindings_[action];
    for (Key k : b.keys) {
      // A key has one slot: if two actions list the same key, the later action in InputAction
      // order gets it. The pad table below works the same way.
      if (k != Key::None && k != Key::Count) keyNamed_[Index(k)] = &named;
    }
    if (b.pad != GamepadButton::Count)
      padMap_[static_cast<std::size_t>(b.pad)] = InputBindings::ButtonName(action);
  }
  for (std::size_t i = 0; i < kPadButtons; ++i) {
    // A press owned by the menu added nothing to padHolders, so it has nothing to move. The copy
    // taken before the rebuild tells which name the hold was counted under.
    if (!pad_[i] || padForMenu_[i] || before[i] == padMap_[i]) continue;
    if (!before[i].empty()) {
      Named& old = NamedButton(before[i]);
      old.padHolders = std::max(0, old.padHolders - 1);
    }
    if (!padMap_[i].empty()) ++NamedButton(padMap_[i]).padHolders;
  }
}

// Compares entries by address, so a key listed under two actions matches just the one that won its
// slot. A name that has no entry yet gives false and is not created.
bool InputSystem::KeyHoldsButton(Key key, std::string_view name) const {
  if (key == Key::None || key == Key::Count) return false;
  const Named* held = keyNamed_[Index(key)];
  auto it = named_.find(name);
  return held && it != named_.end() && &it->second == held;
}

std::optional<Key> InputSystem::KeyWentDown() const {
  for (std::size_t i = 1; i < kKeys; ++i) {
    if (down_[i]) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::optional<GamepadButton> InputSystem::PadButtonWentDown() const {
  for (std::size_t i = 0; i < kPadButtons; ++i) {
    if (padDown_[i]) return static_cast<GamepadButton>(i);
  }
  return std::nullopt;
}

// Reads the counts live. A key tap still counts, since keyHeld includes taps, but a pad or
// on-screen tap that ended before the step gives 0 here while GetButton reports it through
// heldFrame.
float InputSystem::AxisButton(InputAction action) const {
  const Named* n = actionNamed_[static_cast<std::size_t>(action)];
  return n && (n->keyHeld || n->holders > 0 || n->padHolders > 0) ? 1.0f : 0.0f;
}

// Adds the system to the World on first use, so callers need not care who asks first.
InputSystem& InputSystem::Of(World& world) {
  if (auto* s = world.GetSystem<InputSystem>()) return *s;
  return world.AddSystem<InputSystem>(world);
}

// Changes the live state and marks an edge for the next input step; GetKey and its relatives do
// not move until then.
void InputSystem::SetKey(Key key, bool down) {
  if (key == Key::None || key == Key::Count) return;
  const std::size_t i = Index(key);
  // A repeated state is no edge. ReleaseAll relies on this when it sends a release for each key,
  // held or not.
  if (held_[i] == down) return;
  held_[i] = down;
  (down ? pendingDown_ : pendingUp_)[i] = true;
  if (down) lastDevice_ = InputDevice::Keyboard;
  // Queued in the same string as typed text, which keeps a deletion in its place among the
  // letters.
  if (down && key == Key::Backspace) pendingText_.push_back('\b');
}

// The value stays in force until it is set again; 0 takes its effect away. It reaches Horizontal
// and Vertical, while GetAxisRaw returns the mouse axes before looking here.
void InputSystem::SetAxisOverride(std::string_view axis, float value) {
  auto it = axisOverride_.find(axis);
  if (it == axisOverride_.end()) {
    axisOverride_.emplace(std::string(axis), value);
  } else {
    it->second = value;
  }
}

void InputSystem::PointerDown(int pointerId, Vector2 p) {
  pointersDown_[pointerId] = p;
  pendingPointers_.push_back({PointerEvent::Kind::Down, pointerId, p});
}

void InputSystem::PointerMove(int pointerId, Vector2 p) {
  auto it = pointersDown_.find(pointerId);
  if (it == pointersDown_.end()) return;  // hovering moves nothing in this game
  it->second = p;
  pendingPointers_.push_back({PointerEvent::Kind::Move, pointerId, p});
}

// An Up without a matching Down is dropped. So when ReleaseAll has already lifted a pointer, the
// real release that follows does not reach the UI as a second Up.
void InputSystem::PointerUp(int pointerId, Vector2 p) {
  if (pointersDown_.erase(pointerId) == 0) return;
  pendingPointers_.push_back({PointerEvent::Kind::Up, pointerId, p});
}

void InputSystem::AddText(std::string_view utf8) { pendingText_.append(utf8); }

// Takes the merged state of all pads, and calls that change nothing end at the first test. The
// press is noted for menus in any case; it counts towards a named button if one is mapped and the
// menu does not own the press.
void InputSystem::SetGamepadButton(GamepadButton button, bool down) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= pad_.size() || pad_[i] == down) return;
  pad_[i] = down;
  if (down) {
    lastDevice_ = InputDevice::Gamepad;
    padPendingDown_[i] = true;
    // Ownership is fixed at the press, so a change of padTaken_ while the button is down does not
    // by itself hand an older press over.
    padForMenu_[i] = padTaken_[i];
  }
  if (padMap_[i].empty()) return;
  // A press the menu owns holds nothing, also when the menu goes away before it is let go.
  if (padForMenu_[i]) {
    if (!down) padForMenu_[i] = false;
    return;
  }
  Named& named = NamedButton(padMap_[i]);
  named.padHolders = std::max(0, named.padHolders + (down ? 1 : -1));
  // Keeps a tap alive: if the release brings padHolders back to 0 before the step, this flag still
  // makes the button read held for one frame.
  if (down) named.pressedSince = true;
}

// Writes the merged stick directly. The next controller axis event or removal recomputes it from
// devices_ and replaces this value.
void InputSystem::SetGamepadStick(Vector2 left) {
  stick_ = left;
  if (std::abs(left.x) > kStickDeadZone || std::abs(left.y) > kStickDeadZone)
    lastDevice_ = InputDevice::Gamepad;
}

bool InputSystem::GetPadButton(GamepadButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < kPadButtons && padFrameHeld_[i];
}

// Reports presses the menu owns as well, which is how a menu can react to a button whose named
// action is suppressed.
bool InputSystem::GetPadButtonDown(GamepadButton button) const {
  const auto i = static_cast<std::size_t>(button);
  return i < kPadButtons && padDown_[i];
}

Vector2 InputSystem::PadDirection() const { return StickAxes(); }

// Meant to be called from pointer routing: by then Input() has set padDown_, but it has not yet
// settled the named buttons, so this frame's press can still be withdrawn before GetButtonDown
// shows it.
void InputSystem::SetPadTakenByMenu(GamepadButton button, bool taken) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= kPadButtons || padTaken_[i] == taken) return;
  padTaken_[i] = taken;
  // The press that made the menu take the button (this frame's) is the menu's too: undo the
  // hold it gave its named button.
  if (taken && padDown_[i] && pad_[i] && !padForMenu_[i] && !padMap_[i].empty()) {
    auto it = named_.find(padMap_[i]);
    if (it != named_.end()) it->second.padHolders = std::max(0, it->second.padHolders - 1);
    padForMenu_[i] = true;
  }
  // A tap already let go has no count left to undo, but its pressedSince would still fire the
  // named button, so that is cleared whether or not the button is still down.
  if (taken && padDown_[i] && !padMap_[i].empty()) {
    auto it = named_.find(padMap_[i]);
    if (it != named_.end()) it->second.pressedSince = false;
  }
}

void InputSystem::SetWindowSize(int width, int height) {
  // An empty size is ignored, so positions go on scaling by the last usable one.
  if (width > 0 && height > 0) windowSize_ = {static_cast<float>(width), static_cast<float>(height)};
}

// Gives each touch a small pointer id. Ids start at 1 because the mouse is pointer 0, and they
// keep counting up, so a new touch is not mistaken for an earlier one. Without `create`, an
// unknown finger gives -1 and its event is dropped.
int InputSystem::FingerPointer(long long fingerId, bool create) {
  auto it = fingers_.find(fingerId);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  const int id = nextFinger_++;
  fingers_.emplace(fingerId, id);
  return id;
}

// Goes through the ordinary release calls, so the next input step reports normal up edges and Up
// events. Holds made with HoldNamedButton are not counted down here; their callers release them.
void InputSystem::ReleaseAll() {
  for (std::size_t i = 1; i < kKeys; ++i) SetKey(static_cast<Key>(i), false);
  while (!pointersDown_.empty()) {
    // Copied, not referenced, because PointerUp erases this very entry.
    const auto [id, at] = *pointersDown_.begin();
    PointerUp(id, at);
  }
  // A finger still on the glass is forgotten: its later motion and lift find no id, and it needs a
  // new touch to count again.
  fingers_.clear();
  for (std::size_t i = 0; i < pad_.size(); ++i) SetGamepadButton(static_cast<GamepadButton>(i), false);
  stick_ = lookStick_ = {0.0f, 0.0f};
}

void InputSystem::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats are no presses, so they stop here, except that Backspace still adds its
      // deletion to the text.
      if (e.key.repeat == 0) {
        SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) {
        pendingText_.push_back('\b');  // a held Backspace keeps deleting
      }
      break;
    case SDL_TEXTINPUT:
      AddText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as finger events; SDL's mouse copies of them would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        lastDevice_ = InputDevice::Keyboard;
        PointerDown(0, MousePixels(e.button.windowID, e.button.x, e.button.y, windowSize_));
      } else {
        PointerUp(0, MousePixels(e.button.windowID, e.button.x, e.button.y, windowSize_));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      PointerMove(0, MousePixels(e.motion.windowID, e.motion.x, e.motion.y, windowSize_));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      const Vector2 p{e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y};
      const long long finger = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        NoteTouch();
        PointerDown(FingerPointer(finger, true), p);
      } else if (e.type == SDL_FINGERMOTION) {
        if (const int id = FingerPointer(finger, false); id >= 0) PointerMove(id, p);
      } else if (const int id = FingerPointer(finger, false); id >= 0) {
        PointerUp(id, p);
        // Forgotten after the lift, so SDL may reuse the finger id and the new touch still gets a
        // fresh pointer id.
        fingers_.erase(finger);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(e.window.data1, e.window.data2);
      // Keys released while another window has the focus never reach us: let go of them all.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ReleaseAll();
        ++focusLosses_;
      }
      break;
    case SDL_JOYDEVICEADDED:
      // A pad SDL knows only as a joystick has no button layout until a mapping names one.
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && !SDL_IsGameController(e.jdevice.which)) {
        const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
        Log::Warning(std::string("input: the pad \"") + (name ? name : "unknown") +
                     "\" has no controller mapping; add one with SDL_GAMECONTROLLERCONFIG (see README)");
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; the pad's events name its instance id.
      SDL_GameController* pad =
          SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 ? SDL_GameControllerOpen(e.cdevice.which) : nullptr;
      // Without the controller subsystem no pad can be opened, and the event's own number serves
      // as the id.
      const int id = pad ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : e.cdevice.which;
      // A pad that is already listed is not counted as a change again.
      if (devices_.emplace(id, PadDevice{}).second) ++padConnectionChanges_;
      lastDevice_ = InputDevice::Gamepad;
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
          SDL_GameControllerClose(pad);
      }
      auto it = devices_.find(e.cdevice.which);
      if (it == devices_.end()) break;
      ++padConnectionChanges_;
      // Let go of what this pad held; the other pads keep theirs.
      for (std::size_t i = 0; i < kPadButtons; ++i) {
        if (it->second.buttons[i]) SetDeviceButton(it->first, static_cast<GamepadButton>(i), false);
      }
      // Erased after the releases, because SetDeviceButton looks the pad up with operator[] and
      // would create the entry anew. The sticks are merged afterwards so that this pad's push
      // leaves the sum.
      devices_.erase(it);
      MergeDeviceSticks();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = PadButton(e.cbutton.button))
        SetDeviceButton(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // SDL's range is lopsided: -32768 / 32767 lies just below -1, and the clamp brings it back.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      if (std::abs(v) > kStickDeadZone) lastDevice_ = InputDevice::Gamepad;  // a push, not drift
      PadDevice& d = devices_[e.caxis.which];
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          d.stick.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          d.stick.y = -v;
          break;  // SDL's y grows downward
        case SDL_CONTROLLER_AXIS_RIGHTX:
          d.look.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          d.look.y = -v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          // Runs for each movement of the trigger: a raw value of 16384 holds the button and 16383
          // lets go. Movements that stay on one side of the threshold end in SetGamepadButton as
          // no change.
          SetDeviceButton(e.caxis.which, GamepadButton::LeftTrigger, v > kTriggerThreshold);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          SetDeviceButton(e.caxis.which, GamepadButton::RightTrigger, v > kTriggerThreshold);
          break;
        default:
          break;
      }
      MergeDeviceSticks();
      break;
    }
    default:
      break;
  }
}

// The shared button is down while at least one pad holds it. If two pads hold A and one lets go,
// the merged value stays true and no edge arises.
void InputSystem::SetDeviceButton(int device, GamepadButton button, bool down) {
  const auto i = static_cast<std::size_t>(button);
  if (i >= kPadButtons) return;
  devices_[device].buttons[i] = down;
  bool any = false;
  for (const auto& [id, d] : devices_) any = any || d.buttons[i];
  SetGamepadButton(button, any);
}

void InputSystem::MergeDeviceSticks() {
  // The pads together: each axis the sum of theirs, kept within [-1, 1].
  stick_ = lookStick_ = {0.0f, 0.0f};
  for (const auto& [id, d] : devices_) {
    stick_ += d.stick;
    lookStick_ += d.look;
  }
  // Pushes of 0.7 and 0.6 add up to 1.3 and read 1; full pushes in opposite directions cancel out.
  for (int k = 0; k < 2; ++k) {
    stick_[k] = std::clamp(stick_[k], -1.0f, 1.0f);
    lookStick_[k] = std::clamp(lookStick_[k], -1.0f, 1.0f);
  }
}

void InputSystem::Rumble(float low, float high, float seconds) {
  const float k = std::clamp(rumbleStrength, 0.0f, 1.0f);
  // Written as a negated test so that a NaN duration is refused too.
  if (k <= 0.0f || !(seconds > 0.0f)) return;
  // Stored before the subsystem check, so a request is recorded even where no controller can play
  // it. A low of 0.8 at strength 0.5 is kept as 0.4, which the motor gets as 26214.
  lastRumble_.low = std::clamp(low, 0.0f, 1.0f) * k;
  lastRumble_.high = std::clamp(high, 0.0f, 1.0f) * k;
  lastRumble_.seconds = seconds;
  ++lastRumble_.count;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  const auto motor = [](float v) { return static_cast<Uint16>(std::lround(v * 65535.0f)); };
  const auto ms = static_cast<Uint32>(std::lround(seconds * 1000.0f));
  for (const auto& [id, d] : devices_) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id))
      SDL_GameControllerRumble(pad, motor(lastRumble_.low), motor(lastRumble_.high), ms);
  }
}

// Each axis is judged alone: (0.5, -0.2) gives (1, 0).
Vector2 InputSystem::StickOnly() const {
  return {std::abs(stick_.x) > kStickDeadZone ? Sign(stick_.x) : 0.0f,
          std::abs(stick_.y) > kStickDeadZone ? Sign(stick_.y) : 0.0f};
}

// Adds the d-pad to the stick, so stick right with d-pad left cancels to 0. GetAxisRaw uses
// StickOnly instead, which leaves the d-pad to steer through the bindings.
Vector2 InputSystem::StickAxes() const {
  Vector2 s = StickOnly();
  if (pad_[static_cast<std::size_t>(GamepadButton::DPadRight)]) s.x += 1.0f;
  if (pad_[static_cast<std::size_t>(GamepadButton::DPadLeft)]) s.x -= 1.0f;
  if (pad_[static_cast<std::size_t>(GamepadButton::DPadUp)]) s.y += 1.0f;
  if (pad_[static_cast<std::size_t>(GamepadButton::DPadDown)]) s.y -= 1.0f;
  return s;
}

float InputSystem::GetAxisRaw(std::string_view axis) const {
  if (axis == "Mouse X") return frameLook_.x;
  if (axis == "Mouse Y") return frameLook_.y;
  float v = 0.0f;
  if (axis == "Horizontal") {
    v += AxisButton(InputAction::SteerRight) - AxisButton(InputAction::SteerLeft) + StickOnly().x;
  } else if (axis == "Vertical") {
    v += AxisButton(InputAction::Pedal) - AxisButton(InputAction::Brake) + StickOnly().y;
  } else {
    // The insert succeeds once per name, which limits the warning to the first query.
    if (unknownAxes_.insert(std::string(axis)).second) {
      Log::Warning("input: no axis named \"" + std::string(axis) +
                   "\" (Horizontal, Vertical, Mouse X, Mouse Y)");
    }
    return 0.0f;
  }
  if (auto it = axisOverride_.find(axis); it != axisOverride_.end()) v += it->second;
  // Just the sign of the sum counts: a key and the stick both to the right give 2 and read 1, and
  // a key to the right against an override of -0.5 still reads 1.
  return Sign(v);
}

// Holds are counted, so two holders must both let go before the button is free. Each true needs
// its own false; a surplus false stops at 0.
void InputSystem::HoldNamedButton(std::string_view name, bool hold) {
  Named& named = NamedButton(name);
  named.holders = std::max(0, named.holders + (hold ? 1 : -1));
  if (hold) named.pressedSince = true;
}

// Joins live counts with the settled frame: a hold that begins after the step shows at once, while
// one that ends after it still reads held until the next step.
bool InputSystem::GetButton(std::string_view name) const {
  auto it = named_.find(name);
  if (it == named_.end()) return false;
  const Named& n = it->second;
  return n.holders > 0 || n.padHolders > 0 || n.heldFrame || n.keyHeld;
}

bool InputSystem::GetButtonDown(std::string_view name) const {
  auto it = named_.find(name);
  return it != named_.end() && it->second.down;
}

bool InputSystem::GetButtonUp(std::string_view name) const {
  auto it = named_.find(name);
  return it != named_.end() && it->second.up;
}

void InputSystem::MapGamepadButton(GamepadButton button, std::string name) {
  const auto i = static_cast<std::size_t>(button);
  if (i < padMap_.size()) padMap_[i] = std::move(name);
}

void InputSystem::SetTextInputActive(bool on) {
  if (on == textInputOn_) return;
  // Remembered before the headless test, so repeated calls return early there too.
  textInputOn_ = on;
  if (world_->headless() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void InputSystem::Input() {
  const float gameTime = static_cast<float>(world_->clock().time);
  // Feeders run first so that what they press counts in this very step.
  for (auto& feed : feeders_) feed(*this, gameTime);

  // A key that went down since the last step and is up again was tapped: it reads held and
  // down now, and its release comes next frame.
  const std::bitset<kKeys> tapped = pendingDown_ & ~held_;
  down_ = pendingDown_;
  // For a tap, `down_` is set now and the release waits in deferredUp_ for the next frame. A held
  // key let go and pressed again between steps is no tap, as it ends up held; it reads down and up
  // in the same frame.
  up_ = (pendingUp_ & ~tapped) | deferredUp_;
  frameHeld_ = held_ | tapped;
  deferredUp_ = tapped;
  pendingDown_.reset();
  pendingUp_.reset();
  text_.swap(pendingText_);
  pendingText_.clear();
  // Cleared for all buttons before the keys are gone through, because several keys can share one
  // button and each may only add to its state.
  for (auto& [name, b] : named_) b.keyHeld = b.keyDown = false;
  for (std::size_t i = 1; i < kKeys; ++i) {
    if (!keyNamed_[i]) continue;
    if (frameHeld_[i]) keyNamed_[i]->keyHeld = true;
    if (down_[i]) keyNamed_[i]->keyDown = true;
  }

  // Must come before the routing below, where a menu may read the pad and take buttons.
  for (std::size_t i = 0; i < kPadButtons; ++i) {
    padDown_[i] = padPendingDown_[i];
    padFrameHeld_[i] = pad_[i] || padPendingDown_[i];
    padPendingDown_[i] = false;
  }

  framePointers_.swap(pendingPointers_);
  // Emptied before routing, so a pointer event raised while the sink runs waits for the next step
  // and does not alter the list being walked.
  pendingPointers_.clear();
  // Reset before routing, since the look area adds its drag through AddLookDelta during that call.
  lookDelta_ = {0.0f, 0.0f};
  if (sink_) sink_->RoutePointers(framePointers_);
  // Unscaled time keeps the turning speed the same when game time is slowed. A stick at 0.5 over
  // 0.02 seconds adds 0.5 * 60 * 0.02 = 0.6 units.
  const float dt = world_->clock().unscaledDeltaTime;
  for (int i = 0; i < 2; ++i) {
    if (std::abs(lookStick_[i]) > kLookStickDeadZone) lookDelta_[i] += lookStick_[i] * kLookStickSpeed * dt;
  }
  // The look bindings turn the view as the right stick held fully over does.
  lookDelta_.x +=
      (AxisButton(InputAction::LookRight) - AxisButton(InputAction::LookLeft)) * kLookStickSpeed * dt;
  // Copied so that a look delta added later in the frame does not change what GetAxisRaw reports.
  frameLook_ = lookDelta_;

  // Runs after routing so that on-screen buttons pressed or released there count in this frame.
  for (auto& [name, b] : named_) {
    const bool holding = b.holders > 0 || b.padHolders > 0 || b.pressedSince;
    const bool held = holding || b.keyHeld;
    b.down = (held && !b.heldBefore) || b.keyDown;  // a key let go and pressed again within a frame
    // A tap reads held at this step through pressedSince, which is cleared below; at the next step
    // it is no longer held but heldBefore is set, and that gives the up edge.
    b.up = !held && b.heldBefore;
    b.heldBefore = held;
    b.heldFrame = holding;
    b.pressedSince = false;
  }
}

}  // namespace platform
