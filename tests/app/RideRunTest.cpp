#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRun.h"
#include "menu/LevelSelManager.h"
#include "platform/prefs/PreferenceFile.h"
#include "race/AppController.h"
#include "support/TempDir.h"

namespace {

TEST(RideRun, TheRideOptionSelectsTheRideOrSaysWhatIsWrong) {
  struct Case {
    const char* ride;
    int bike, rider;
    bool ok;
    int mode, level;
  };
  const Case cases[] = {
      {"career:1", 0, 0, true, 0, 1},  {"career:15", 1, 1, true, 0, 15}, {"stunt", 0, 0, true, 1, -1},
      {"career:0", 0, 0, false, 0, 0}, {"career:16", 0, 0, false, 0, 0}, {"career:x", 0, 0, false, 0, 0},
      {"career:", 0, 0, false, 0, 0},  {"race", 0, 0, false, 0, 0},      {"career:1", -1, 0, false, 0, 0}};
  for (const Case& c : cases) {
    cranked::LevelSelManager::levelNumber = -1;
    const std::string error = cranked::SelectRide(c.ride, c.bike, c.rider);
    EXPECT_EQ(error.empty(), c.ok) << c.ride << ": " << error;
    if (!c.ok) continue;
    EXPECT_EQ(cranked::AppController::SelectedMode, c.mode) << c.ride;
    EXPECT_EQ(cranked::LevelSelManager::levelNumber, c.level) << c.ride;
    EXPECT_EQ(cranked::AppController::SelectedCycle, c.bike);
    EXPECT_EQ(cranked::AppController::SelectedCharacter, c.rider);
  }
}

TEST(RideRun, TheAutopilotRidesLevelOneToTheEndPanelAndTheReportSaysSo) {
  cranked::RunOptions options;
  options.headless = true;
  const cranked::test::TempDir autopilotDir("autopilot");
  options.dataDir = autopilotDir.path();
  options.ride = "career:1";
  options.autopilot = true;
  options.exitOnEnd = true;  // and no bound: the run ends by itself
  cranked::GameRun run(options);
  EXPECT_EQ(run.RunHeadless(), 0);
  const auto report = nlohmann::json::parse(run.Report());
  EXPECT_EQ(report["scene"], 2);
  EXPECT_EQ(report["mode"], "career");
  EXPECT_EQ(report["level"], 1);
  EXPECT_EQ(report["finished"], true);
  EXPECT_EQ(report["failed"], false);
  EXPECT_EQ(report["coinsAfter"].get<int>() - report["coinsBefore"].get<int>(), 200);
  EXPECT_EQ(report["progressPercent"], 100.0);
  EXPECT_GT(report["rideTime"].get<double>(), 5.0);
  EXPECT_GE(report["checkpoints"].get<int>(), 1);
  EXPECT_EQ(report["respawnsLeft"].get<int>(), 3 - report["falls"].get<int>());
  // It ended 2 s after the end panel, itself 10 s after the finish.
  EXPECT_LT(report["simulatedSeconds"].get<double>(), 149.0);
}

// In a ride the bicycle reads the touch buttons, which every pedalling input presses: the
// buttons' own keys, the arrow keys and the axis (the stick; here a scripted one).
TEST(RideRun, EveryWayOfPedallingRidesOff) {
  const char* pedals[] = {R"({"t": 9, "key": "W", "down": true})", R"({"t": 9, "key": "Up", "down": true})",
                          R"({"t": 9, "axis": "Vertical", "value": 1})"};
  for (const char* pedal : pedals) {
    cranked::RunOptions options;
    options.headless = true;
    const cranked::test::TempDir pedalDir("pedal");
    options.dataDir = pedalDir.path();
    options.ride = "career:1";
    options.maxSeconds = 20.0f;
    options.inputScript = (options.dataDir / "pedal.json").string();
    std::ofstream(options.inputScript) << R"([{"t": 3, "click": "SkipIntro"}, )" << pedal << "]";
    cranked::GameRun run(options);
    EXPECT_EQ(run.RunHeadless(), 0) << pedal;
    EXPECT_GT(nlohmann::json::parse(run.Report())["progressPercent"].get<double>(), 10.0) << pedal;
  }
}

// A rebound key rides as the default did: the player put pedalling on I (so W does
// nothing), and the same script with I where it had W moves the bicycle exactly as far.
TEST(RideRun, AReboundKeyRidesAsTheDefaultKeyDid) {
  struct Case {
    const char* what;
    bool rebound;  // Pedal's first key stored as I
    const char* key;
  };
  const Case cases[] = {
      {"default W", false, "W"}, {"rebound to I", true, "I"}, {"W after the rebinding", true, "W"}};
  double progress[3] = {};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    cranked::RunOptions options;
    options.headless = true;
    const cranked::test::TempDir dir("rebound");
    options.dataDir = dir.path();
    if (c.rebound) {
      platform::PreferenceFile prefs(options.dataDir / platform::PreferenceFile::kFileName);
      prefs.WriteString("bindPedalKey1", "I");
      ASSERT_TRUE(prefs.Flush());
    }
    options.ride = "career:1";
    options.maxSeconds = 14.0f;
    options.inputScript = (options.dataDir / "pedal.json").string();
    std::ofstream(options.inputScript)
        << R"([{"t": 3, "click": "SkipIntro"}, {"t": 9, "key": ")" << c.key
        << R"(", "down": true}, {"t": 12, "key": ")" << c.key << R"(", "down": false}])";
    cranked::GameRun run(options);
    ASSERT_EQ(run.RunHeadless(), 0);
    progress[i] = nlohmann::json::parse(run.Report())["progressPercent"].get<double>();
  }
  EXPECT_GT(progress[0], 3.0);
  EXPECT_EQ(progress[1], progress[0]);
  EXPECT_LT(progress[2], 0.5);
}

// Holding W on level 1 runs off the track at its first bend: the report's progress stops
// there, short of the first checkpoint (none is passed), and the bicycle is sent back to
// the start rather than left in the grass.
TEST(RideRun, RidingOffTheTrackNeverCountsAsProgress) {
  cranked::RunOptions options;
  options.headless = true;
  const cranked::test::TempDir holdWDir("hold-w");
  options.dataDir = holdWDir.path();
  options.ride = "career:1";
  options.maxSeconds = 45.0f;
  options.inputScript = (options.dataDir / "hold.json").string();
  std::ofstream(options.inputScript)
      << R"([{"t": 3, "click": "SkipIntro"}, {"t": 8, "key": "W", "down": true}])";
  cranked::GameRun run(options);
  EXPECT_EQ(run.RunHeadless(), 0);
  const auto report = nlohmann::json::parse(run.Report());
  EXPECT_EQ(report["checkpoints"], 0);
  EXPECT_LT(report["progressPercent"].get<double>(), 60.0);
  EXPECT_GE(report["checkpointReturns"].get<int>(), 1);
}

}  // namespace

namespace {

// The menus by key events alone, from the splash: out of the daily reward (Escape), then
// Enter on the focus each screen starts with (Play, Levels, Play level 1); the autopilot
// rides the level on keys too.
TEST(RideRun, KeyEventsAloneTakeTheMenusFromTheSplashToTheEndOfLevelOne) {
  const cranked::test::TempDir keysDir("keys");
  const auto dir = keysDir.path();
  const auto script = dir / "keys.json";
  std::ofstream(script) << R"([
    {"t": 2.0, "key": "Escape", "down": true}, {"t": 2.0, "key": "Escape", "down": false},
    {"t": 2.5, "key": "Return", "down": true}, {"t": 2.5, "key": "Return", "down": false},
    {"t": 3.0, "key": "Return", "down": true}, {"t": 3.0, "key": "Return", "down": false},
    {"t": 3.5, "key": "Return", "down": true}, {"t": 3.5, "key": "Return", "down": false}
  ])";
  cranked::LevelSelManager::levelNumber = 1;
  cranked::AppController::SelectedMode = 0;
  cranked::RunOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.ads = "fill=0";  // no interstitial between the screens
  options.inputScript = script.string();
  options.autopilot = true;
  options.exitOnEnd = true;
  options.maxSeconds = 300.0f;
  cranked::GameRun run(options);
  EXPECT_EQ(run.RunHeadless(), 0);
  const auto report = nlohmann::json::parse(run.Report());
  EXPECT_EQ(report["scene"], 2);
  EXPECT_EQ(report["level"], 1);
  EXPECT_EQ(report["finished"], true);
}

}  // namespace
