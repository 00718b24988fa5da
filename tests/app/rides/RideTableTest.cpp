#include <gtest/gtest.h>

#include <string>

#include "bicycle/BicycleController.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include "app/rides/RideSupport.h"
#include "support/TempDir.h"

namespace {

// A few rows of the ride table (tools/ride-table rides every bicycle on every track at 1/30,
// 1/60, 1/144 and 0.25 s): the autopilot finishes, and the ride ends on the track's surface,
// not below it.
TEST(RideTable, TheAutopilotFinishesAtLongAndShortFrameTimesOnTheSurface) {
  struct Row {
    const char* ride;
    int bike;
    float frameTime;
  };
  const Row rows[] = {
      {"career:8", 0, 0.25f},   // its hurdle needs a hop charged within one long frame
      {"career:15", 0, 0.25f},  // the longest level, three hurdles
      {"stunt", 0, 0.25f},      // its finish line counts the last checkpoint too
      {"career:1", 3, 1.0f / 30.0f}, {"career:2", 5, 1.0f / 144.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.ride) + " bike " + std::to_string(r.bike) + " frame time " +
                 std::to_string(r.frameTime));
    const auto report = ridetest::Ride(r.ride, r.bike, r.frameTime, 0.0f, 0);  // the tool's seed
    EXPECT_EQ(report["finished"], true) << report.dump();
    ASSERT_FALSE(report["belowSurface"].is_null()) << report.dump();
    EXPECT_LT(report["belowSurface"].get<double>(), 0.25) << report.dump();
  }
}

}  // namespace

namespace {

// The report's depth reads the track's surface over or under the bicycle: about 0 while it
// rides, the distance it sank when it is pushed through the surface.
TEST(RideTable, TheReportSaysHowFarBelowTheSurfaceTheRideEnded) {
  cranked::RunOptions options;
  options.headless = true;
  const cranked::test::TempDir dir("depth");
  options.dataDir = dir.path();
  options.ride = "career:1";
  options.autopilot = true;
  options.maxSeconds = 20.0f;
  cranked::GameRun run(options);
  run.RunHeadless();
  auto report = nlohmann::json::parse(run.Report());
  ASSERT_FALSE(report["belowSurface"].is_null()) << report.dump();
  EXPECT_NEAR(report["belowSurface"].get<double>(), 0.0, 0.1) << report.dump();
  auto* bike = run.world().FindObjectOfType<cranked::BicycleController>();
  ASSERT_NE(bike, nullptr);
  const platform::Vector3 p = bike->transform().position();
  bike->transform().SetPosition(p - platform::Vector3(0.0f, 3.0f, 0.0f));
  report = nlohmann::json::parse(run.Report());
  EXPECT_NEAR(report["belowSurface"].get<double>(), 3.0, 0.1) << report.dump();
  EXPECT_NEAR(report["position"][1].get<double>(), p.y - 3.0, 0.01) << report.dump();
  std::filesystem::remove_all(options.dataDir);
}

}  // namespace
