/*
 * Feeds LandingWatch invented flights one frame at a time and checks that it returns 0 until
 * touchdown, and there the fall from the highest point if the flight was a real one.
 */
#include "bicycle/LandingWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace cranked {
namespace {

TEST(LandingWatch, ReportsTheDropOnceAtTouchdownAfterARealFlight) {
  struct Sample {
    bool airborne;
    float height;
  };
  struct Case {
    const char* what;
    std::vector<Sample> samples;  // one a frame at 0.05 s
    float drop;                   // reported at the last sample; 0 on every earlier one
  };
  // The height before take-off counts towards the top: the ledge gives 4 - 0.5 = 3.5, not 3.8 -
  // 0.5 = 3.3. The seam flicker falls 0.6 m but is airborne for one sample only, and the flat hop
  // lasts four but falls just 0.2 m, so both report 0.
  const std::vector<Case> cases = {
      {"a jump: up to 3 m, down to 1 m",
       {{false, 1}, {true, 1.5f}, {true, 3}, {true, 2}, {true, 1.2f}, {false, 1}},
       2.0f},
      {"off a ledge", {{false, 4}, {true, 3.8f}, {true, 3}, {true, 2}, {false, 0.5f}}, 3.5f},
      {"a flicker over a seam", {{false, 0}, {true, 0.6f}, {false, 0}}, 0.0f},
      {"a long, flat hop",
       {{false, 0}, {true, 0.1f}, {true, 0.2f}, {true, 0.2f}, {true, 0.1f}, {false, 0}},
       0.0f},
      {"airborne still", {{false, 0}, {true, 2}, {true, 3}, {true, 2}}, 0.0f},
      {"on the ground", {{false, 0}, {false, 2}, {false, 0}}, 0.0f},
      {"landing higher than the top (a kicker's lip)",
       {{false, 0}, {true, 0.2f}, {true, 0.5f}, {true, 0.5f}, {false, 1}},
       0.0f},
  };
  for (const Case& c : cases) {
    LandingWatch w;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      const float drop = w.Step(c.samples[i].airborne, c.samples[i].height, 0.05f);
      if (i + 1 < c.samples.size())
        EXPECT_EQ(drop, 0.0f) << c.what << " at " << i;
      else
        EXPECT_NEAR(drop, c.drop, 1e-5f) << c.what;
    }
  }
}

}  // namespace
}  // namespace cranked
