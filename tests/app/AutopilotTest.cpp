#include <gtest/gtest.h>

#include "content/TrackBuilder.h"
#include "race/TrackPath.h"
#include "support/RideFixture.h"

using cranked::test::RideFixture;

// Every track the career ships is ridden to its finish by bicycle 0 and rider 0; later
// tracks join this table.
TEST(Autopilot, RidesEachTrackToItsFinish) {
  struct Case {
    platform::Template track;
    float limit;  // game seconds
  };
  const Case cases[] = {{cranked::CareerLevelTemplate(1), 90.0f}, {cranked::StuntTrackTemplate(), 300.0f}};
  for (const Case& c : cases) {
    RideFixture ride(c.track, 0, 0);
    EXPECT_TRUE(ride.RideToFinish(c.limit))
        << c.track.name << ": reached " << ride.progress() << " of " << ride.finishDistance() << " m with "
        << ride.falls() << " falls";
  }
}
