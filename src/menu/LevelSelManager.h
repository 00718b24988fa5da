#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace cranked {

// The level list of the main menu. `levelNumber` is the career level being ridden: 1-based,
// kept for the whole run (never stored), set by the level list and advanced by the race
// controller's NextLevel.
class LevelSelManager : public platform::Behaviour {
 public:
  static inline std::int32_t levelNumber = 1;
};

}  // namespace cranked
