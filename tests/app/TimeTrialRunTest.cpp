/*
 * Checks medal times, stored medals and the time-trial HUD, from plain calls up to whole autopilot
 * rides. The threshold and storage rules come first, then the track files that supply the
 * thresholds, then headless rides that show gold can be reached on each track. The last test rides
 * the same level twice in one data folder: the first ride leaves a ghost, the test slows that
 * ghost's first split, and the second ride is stepped frame by frame to read the HUD against it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRun.h"
#include "content/loaders/TrackData.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "race/GameManager.h"
#include "race/GhostLibrary.h"
#include "race/LevelHandler.h"
#include "race/Medals.h"
#include "race/RaceTimeText.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"
#include "race/TimeTrialHud.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

namespace fs = std::filesystem;

// Sets no time limit: the ride stops through exitOnEnd.
RunOptions AutopilotRide(const fs::path& dir, const std::string& ride, int bike = 0) {
  RunOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.ride = ride;
  options.bike = bike;
  options.autopilot = true;
  options.exitOnEnd = true;
  return options;
}

bool Shown(const platform::Ref<platform::GameObject>& g) { return g && g->ActiveInHierarchy(); }

TEST(TimeTrial, MedalsGoToTheTimeThatEarnsThemAndOnlyEverRise) {
  const Medals::Times times{30.0f, 38.0f, 48.0f};
  struct Case {
    float seconds;
    Medals::Medal medal;
  };
  // Each limit belongs to its medal: 30.0 is still gold and 30.01 is silver. Zero and NaN earn
  // nothing, though 0 is below the gold time.
  for (const Case c : {Case{29.0f, Medals::kGold}, Case{30.0f, Medals::kGold}, Case{30.01f, Medals::kSilver},
                       Case{38.0f, Medals::kSilver}, Case{47.9f, Medals::kBronze}, Case{48.5f, Medals::kNone},
                       Case{0.0f, Medals::kNone}, Case{NAN, Medals::kNone}})
    EXPECT_EQ(times.For(c.seconds), c.medal) << c.seconds;
  EXPECT_EQ(Medals::Times{}.For(10.0f), Medals::kNone);  // a track without medal times

  // Career keys count from 0, so level n is stored under medal n-1.
  EXPECT_EQ(Medals::Key("career:1"), "medal0");
  EXPECT_EQ(Medals::Key("career:15"), "medal14");
  EXPECT_EQ(Medals::Key("stunt"), "megaMedal");
  test::TestWorld world;
  EXPECT_EQ(Medals::Stored("career:3"), Medals::kNone);
  // Award returns true only when the stored medal rises; a lower or equal one returns false and
  // leaves silver in place.
  EXPECT_TRUE(Medals::Award("career:3", Medals::kSilver));
  EXPECT_FALSE(Medals::Award("career:3", Medals::kBronze));
  EXPECT_FALSE(Medals::Award("career:3", Medals::kSilver));
  EXPECT_EQ(Medals::Stored("career:3"), Medals::kSilver);
  EXPECT_TRUE(Medals::Award("career:3", Medals::kGold));
  // Level 3 is index 2, and gold is stored as 3.
  EXPECT_EQ(platform::PreferenceStore::ReadInt("medal2"), 3);
  platform::PreferenceStore::WriteInt("medal4", 99);  // not a medal: read as none
  EXPECT_EQ(Medals::Stored("career:5"), Medals::kNone);
}

TEST(TimeTrial, EveryTrackHasMedalTimesInItsDataFile) {
  // 0 stands for the stunt track, 1 and up for the career levels.
  for (int n = 0; n <= CareerLevelCount(); ++n) {
    const TrackDefinition d = LoadTrackDefinition(n == 0 ? StuntTrackFile() : CareerLevelFile(n));
    SCOPED_TRACE(d.file);
    EXPECT_GT(d.goldTime, 0.0f);
    EXPECT_GT(d.silverTime, d.goldTime);
    EXPECT_GT(d.bronzeTime, d.silverTime);
  }
  // Silver at 20 s would be quicker than gold at 30 s; the parser must throw on that order, not
  // load it.
  EXPECT_THROW(
      ParseTrackDefinition(R"({"name": "x", "about": "", "reward": 1, "medals": {"gold": 30, "silver": 20,
      "bronze": 40}, "pieces": [{"type": "finish"}]})",
                           "bad.json"),
      std::exception);
}

// Gold is within reach: on every track the autopilot meets it on one of the six bicycles.
// The times are read from the data files, so a change to the riding shows here.
class GoldTime : public ::testing::TestWithParam<int> {};
TEST_P(GoldTime, IsMetByTheAutopilotOnSomeBicycle) {
  const int n = GetParam();
  const TrackDefinition d = LoadTrackDefinition(n == 0 ? StuntTrackFile() : CareerLevelFile(n));
  const std::string ride = n == 0 ? "stunt" : "career:" + std::to_string(n);
  std::string tried;
  bool met = false;
  // Each of the six bicycles is tried at most once, and the loop stops at the first that meets
  // gold. The order affects only how long the test takes.
  for (int bike : {2, 4, 1, 5, 0, 3}) {
    // A new folder for each try, so nothing saved by one bicycle reaches the next.
    const test::TempDir tmp("gold");
    const fs::path& dir = tmp.path();
    GameRun run(AutopilotRide(dir, ride, bike));
    run.RunHeadless();
    const auto report = nlohmann::json::parse(run.Report());
    // Collected for the failure message, which then lists each bicycle's time.
    tried += " bicycle " + std::to_string(bike) + ": " + report["rideTime"].dump() +
             (report["finished"] == true ? "" : " (not finished)");
    // The finished flag is needed as well: a ride that stopped early could also report a time
    // under gold.
    if (report["finished"] == true && report["rideTime"].get<double>() <= d.goldTime) {
      EXPECT_EQ(report["medal"], "gold");
      met = true;
      break;
    }
  }
  EXPECT_TRUE(met) << ride << " gold " << d.goldTime << " s;" << tried;
}
// Range excludes its end, so this gives 0 to 15: the stunt track and fifteen career levels. The 16
// is fixed here and does not follow CareerLevelCount().
INSTANTIATE_TEST_SUITE_P(EveryTrack, GoldTime, ::testing::Range(0, 16));

// A ghost whose first checkpoint came 1.5 s later than this ride's: the split reads
// -0:01.50 with the down arrow for three seconds; the completion panel shows the previous
// best with the difference and the medal won, which is kept.
TEST(TimeTrial, TheSplitTheBestAndTheMedalShowOnTheHud) {
  const test::TempDir tmp("hud");
  const fs::path& dir = tmp.path();
  {
    // The inner scope destroys this run before the second one opens the same folder, since two
    // runs cannot share it.
    GameRun first(AutopilotRide(dir, "career:1"));
    first.RunHeadless();
  }
  GhostLibrary library(dir / "ghosts");
  std::optional<GhostRide> ghost = library.Load("career:1");
  ASSERT_TRUE(ghost.has_value());
  ASSERT_FALSE(ghost->splits.empty());
  const float split = ghost->splits[0];
  // Only the split moves; totalTime stays, which is why the best time further down still shows no
  // difference.
  ghost->splits[0] += 1.5f;
  ASSERT_TRUE(library.Save(*ghost));

  GameRun run(AutopilotRide(dir, "career:1"));
  platform::World& world = run.world();
  bool sawSplit = false;
  float shownFor = 0.0f;
  // Stepped by hand, not with RunHeadless, so the HUD can be read after each frame. The bound is
  // 7200 frames, or 120 s of ride.
  for (int frame = 0; frame < 60 * 120; ++frame) {
    world.Frame(1.0f / 60.0f);
    TimeTrialHud* hud = TimeTrialHud::instance.get();
    GameManager* gm = GameManager::instance.get();
    // Until the ride's scene has made both objects there is nothing to read.
    if (!hud || !gm) continue;
    if (Shown(hud->splitPanel)) {
      if (!sawSplit) {
        // The second ride repeats the first, so its split equals the ghost's original one and is
        // 1.5 s ahead of the altered one.
        EXPECT_NEAR(RideRecorder::instance->ride().splits[0], split, 1e-4f);
        EXPECT_EQ(hud->splitText->text, "-0:01.50");
        EXPECT_TRUE(Shown(hud->fasterArrow));
        EXPECT_FALSE(Shown(hud->slowerArrow));
      }
      sawSplit = true;
      shownFor += 1.0f / 60.0f;
    }
    if (gm->_isGameCompleted) break;
  }
  EXPECT_TRUE(sawSplit);
  // Summed over all frames that show the panel; 0.05 s allows about three frames of rounding.
  EXPECT_NEAR(shownFor, TimeTrialHud::kSplitSeconds, 0.05f);
  TimeTrialHud& hud = *TimeTrialHud::instance;
  const float time = TimeManager::Instance->_totalTime;
  // Same ride, same total: a tie is written with a plus sign.
  EXPECT_EQ(hud.compBestText->text, "BEST " + RaceTimeText::Hundredths(ghost->totalTime) + "  (+0:00.00)");
  // Worked out from the ride's own time and the level's limits, so the test holds whichever medal
  // the autopilot wins.
  const Medals::Medal medal = LevelHandler::Instance->medalTimes.For(time);
  EXPECT_EQ(hud.medalWon(), medal);
  EXPECT_EQ(hud.compMedalText->text, Medals::Name(medal));
  EXPECT_EQ(hud.compMedal->ActiveSelf(), medal != Medals::kNone);
  EXPECT_EQ(Medals::Stored("career:1"), medal);
}

}  // namespace
}  // namespace cranked
