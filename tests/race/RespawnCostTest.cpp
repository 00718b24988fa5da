// What a respawn costs: one chance for each time the rider is brought back, however the
// respawn control is pressed or held and whatever the pedal does meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RideScene.h"
#include "platform/input/Key.h"

namespace cranked {
namespace {

using platform::Key;

TEST(RespawnCost, OneChanceForEachTimeTheRiderIsBroughtBack) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> presses;  // R held: (first frame, frames), from the prompt
    int fallAgainAt;                           // frames after the first respawn; < 0 none
    int used;                                  // chances spent in all
    bool thrownAtTheEnd;
  };
  const Case cases[] = {
      {"a tap", {{0, 1}}, -1, 1, false},
      {"a press as a hand makes it", {{0, 8}}, -1, 1, false},
      {"R held for three seconds", {{0, 180}}, -1, 1, false},
      {"two quick presses", {{0, 6}, {12, 6}}, -1, 1, false},
      {"a fall in the settling moment, R still held", {{0, 180}}, 3, 1, true},
      {"a fall in the settling moment, then a new press", {{0, 180}, {200, 6}}, 3, 2, false},
      {"a second fall later, a press for each", {{0, 6}, {150, 6}}, 60, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Riding r(1);
    // Pedalling all along, thrown well down the track, far from the start it respawns at.
    r.Key(Key::W, true);
    r.Put(80.0f, 0.0f, 0.0f, 6.0f);
    r.ride.tw().Frame();
    r.status().ThrowRider();
    ASSERT_GE(r.ride.Until([&] { return Shown(r.ride.hud().FreeReSpawnPanel); }, 3.0f), 0.0f);
    int respawnedAt = -1;
    const int frames = c.presses.back().first + c.presses.back().second + 10;
    for (int f = 0; f < frames; ++f) {
      bool held = false;
      for (const auto& [first, frames] : c.presses) held = held || (f >= first && f < first + frames);
      r.Key(Key::R, held);
      r.ride.tw().Frame();
      if (respawnedAt < 0 && !r.status().dislodged) respawnedAt = f;
      if (respawnedAt >= 0 && f == respawnedAt + c.fallAgainAt) r.status().ThrowRider();
    }
    // Pedalling on from the respawn place for longer than the watchdog gives a bicycle that
    // gets nowhere, still short of where it fell.
    r.ride.Run(RideWatchdog::kStuckSeconds + 1.0f);
    EXPECT_EQ(r.ride.gm().RespawnChances, 3 - c.used);
    EXPECT_EQ(r.ride.hud().RespawnChancesText->text, std::to_string(3 - c.used));
    EXPECT_EQ(r.ride.gm().checkpointReturns, 0) << "nothing sent the bicycle back on its own";
    EXPECT_EQ(r.status().dislodged, c.thrownAtTheEnd);
  }
}

}  // namespace
}  // namespace cranked
