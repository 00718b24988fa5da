#include <gtest/gtest.h>

#include <vector>

#include "content/loaders/TrackData.h"
#include "content/track/TrackBuilder.h"
#include "race/TrackPath.h"
#include "support/RideFixture.h"

using cranked::test::RideFixture;

// Every track the career ships is ridden to its finish by bicycle 0 and rider 0, each career
// level within half as long again as its par time (which came from this very ride).
TEST(Autopilot, RidesEachTrackToItsFinish) {
  struct Case {
    platform::Template track;
    float limit;  // game seconds
  };
  std::vector<Case> cases;
  for (int level = 1; level <= cranked::CareerLevelCount(); ++level) {
    const float par = cranked::LoadTrackDefinition(cranked::CareerLevelFile(level)).parTime;
    ASSERT_GT(par, 0.0f) << "level " << level << " has no par time";
    cases.push_back({cranked::CareerLevelTemplate(level), par * 1.5f});
  }
  cases.push_back({cranked::StuntTrackTemplate(), 360.0f});
  for (const Case& c : cases) {
    RideFixture ride(c.track, 0, 0);
    EXPECT_TRUE(ride.RideToFinish(c.limit))
        << c.track.name << ": reached " << ride.progress() << " of " << ride.finishDistance() << " m with "
        << ride.falls() << " falls";
  }
}

// Other bicycles ride the first, a middle and the last level within their par times too
// (par is bicycle 0's time; these bicycles are quicker).
TEST(Autopilot, OtherBicyclesFinishTheFirstMiddleAndLastLevels) {
  for (int bike : {1, 2}) {
    for (int level : {1, 8, 15}) {
      const float par = cranked::LoadTrackDefinition(cranked::CareerLevelFile(level)).parTime;
      RideFixture ride(cranked::CareerLevelTemplate(level), bike, 0);
      EXPECT_TRUE(ride.RideToFinish(par)) << "bicycle " << bike << ", level " << level << ": reached "
                                          << ride.progress() << " of " << ride.finishDistance() << " m";
    }
  }
}
