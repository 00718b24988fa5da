#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Types.h"

namespace cranked {

// The medal times of a track (from its data file) and the best medal won on each track,
// kept in keys of their own: "medal" + career level index (0 for level 1) and "megaMedal"
// for the stunt track, 0 none, 1 bronze, 2 silver, 3 gold. A medal is won by finishing at
// or under its time.
class Medals {
 public:
  enum Medal : std::int32_t { kNone = 0, kBronze = 1, kSilver = 2, kGold = 3 };

  struct Times {
    float gold = 0.0f, silver = 0.0f, bronze = 0.0f;  // seconds; 0 when the track has none
    // The medal a finish in `seconds` wins.
    Medal For(float seconds) const;
  };

  static std::string Key(std::string_view track);  // track: "career:N" or "stunt"
  static Medal Stored(std::string_view track);
  // Keeps `medal` as the track's best medal when it is better than the stored one; true
  // when it was stored.
  static bool Award(std::string_view track, Medal medal);

  static const char* Name(Medal medal);  // "GOLD", "SILVER", "BRONZE", "" for none
  static platform::Color Color(Medal medal);
};

}  // namespace cranked
