#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Sprite.h"

namespace cranked {

// One prize of the spin wheel, authored in data/prizes.json.
struct Vorr_Reward {
  std::string _name;                 // prize label
  std::int32_t value = 0;            // amount the prize writes
  platform::SpriteRef _sp;           // prize picture
  bool addValue = true;              // true: add `value` to the key; false: set the key to it
  std::string prefsValue = "Coins";  // the store key the prize writes
  std::int32_t priority = 100;       // weight in the draw; 0 or less never wins
};

}  // namespace cranked
