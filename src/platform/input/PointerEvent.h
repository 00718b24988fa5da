#pragma once
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// One pointer happening: the mouse (id 0), a finger (ids from 1), or a scripted pointer.
// `position` is in window pixels, origin top left, y down (as the window reports it).
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  int pointerId = 0;
  Vector2 position{0.0f, 0.0f};
};

// Who turns a frame's pointer events into widget presses (the UI system). Called once per
// frame from the input step, after the keys of the frame are known.
class PointerSink {
 public:
  virtual ~PointerSink() = default;
  virtual void RoutePointers(const std::vector<PointerEvent>& events) = 0;
};

}  // namespace platform
