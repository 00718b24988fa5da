#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/Key.h"

namespace platform {

class InputSystem;
class World;

// A scripted input file went wrong: malformed, or an event named something that is not
// there when its time came. `index` is the event's position in the file's array (-1 when
// the file as a whole is at fault); what() says which file, which line, which event and why.
class ScriptedInputError : public std::runtime_error {
 public:
  ScriptedInputError(const std::string& message, int index) : std::runtime_error(message), index_(index) {}
  int index() const { return index_; }

 private:
  int index_;
};

// Timed input for tests, demos and bug reports: a JSON array of events, each at `t` seconds
// since the World started, counted in unscaled time (a pause does not stop the script; it
// is game time whenever the game is not paused), played through the same paths as real
// input:
//   {"t": 1.5, "key": "Space", "down": true}       a key goes down or up
//   {"t": 2, "axis": "Horizontal", "value": -1}    an axis is pushed (0 lets go)
//   {"t": 3, "button": "BHop", "down": true}       a pointer holds (or lifts from) the
//                                                  rectangle of the active widget so named
//   {"t": 4, "click": "PlayBtn"}                   a pointer presses and lifts on the active
//                                                  Button object so named
// Events apply in the first frame whose game time reaches them, in file order for equal
// times. A missing object throws ScriptedInputError out of World::Frame.
class ScriptedInput : public std::enable_shared_from_this<ScriptedInput> {
 public:
  struct Event {
    enum class Kind { Key, Axis, Button, Click };
    int index = 0;  // position in the file's array
    int line = 0;   // the file's line it starts on (1-based)
    float t = 0.0f;
    Kind kind = Kind::Key;
    Key key = Key::None;
    std::string name;  // axis, button or click object
    bool down = false;
    float value = 0.0f;
  };

  // Reads and checks a file; throws ScriptedInputError naming the file and the event.
  static std::shared_ptr<ScriptedInput> Load(const std::string& path);
  // The same from JSON text (`source` names it in messages).
  static std::shared_ptr<ScriptedInput> Parse(const std::string& json, const std::string& source);

  // Plays the script into this World's input, starting with the next input step.
  void AttachTo(World& world);

  const std::vector<Event>& events() const { return events_; }
  bool finished() const { return next_ >= events_.size(); }

 private:
  void Feed(InputSystem& input, float time);
  void Apply(InputSystem& input, const Event& e);
  [[noreturn]] void Fail(const Event& e, const std::string& reason) const;

  std::string source_;
  std::vector<Event> events_;
  std::size_t next_ = 0;
  // Pointers holding "button" objects: name -> pointer id and where it pressed.
  struct Hold {
    std::string name;
    int pointerId;
    float x, y;
  };
  std::vector<Hold> holds_;
  int nextPointer_ = 0;
};

}  // namespace platform
