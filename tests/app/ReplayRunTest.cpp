#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRun.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Palette.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/GhostRide.h"
#include "race/ReplayPlayer.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"
#include "support/CommandLineRun.h"
#include "support/TempDir.h"

namespace cranked {
namespace {

namespace fs = std::filesystem;

RunOptions AutopilotRide(const fs::path& dir) {
  RunOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.ride = "career:1";
  options.autopilot = true;
  options.exitOnEnd = true;
  return options;
}

bool Shown(const platform::Ref<platform::GameObject>& g) { return g && g->ActiveInHierarchy(); }

// After the finish the replay plays the ride from its start over the completion panel:
// pause, steps of 5 s, the speeds, the controls held; closing it brings the panel back.
TEST(Replay, TheFinishedRidePlaysBackAndClosesToThePanel) {
  const test::TempDir tmp("panel");
  const fs::path& dir = tmp.path();
  GameRun run(AutopilotRide(dir));
  platform::World& world = run.world();
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  };
  for (int i = 0; i < 60 * 120; ++i) {
    frames(1);
    if (GameUIManager::Instance && Shown(GameUIManager::Instance->LevelCompPanel)) break;
  }
  GameUIManager& hud = *GameUIManager::Instance;
  ASSERT_TRUE(Shown(hud.LevelCompPanel));
  ReplayPlayer& replay = *ReplayPlayer::instance;
  const float total = RideRecorder::instance->ride().totalTime;
  replay.Open();
  frames(1);
  ASSERT_TRUE(replay.open());
  EXPECT_FALSE(Shown(hud.LevelCompPanel));
  EXPECT_TRUE(Shown(replay.overlay));
  ASSERT_NE(replay.copy(), nullptr);
  EXPECT_TRUE(replay.copy()->ActiveSelf());

  frames(60);
  EXPECT_NEAR(replay.time(), 61.0f / 60.0f, 0.02f);
  EXPECT_TRUE(replay.heldControls() & GhostRide::kForward);  // the autopilot pedals off
  replay.Step(ReplayPlayer::kStep);
  EXPECT_NEAR(replay.time(), 61.0f / 60.0f + 5.0f, 0.02f);
  replay.TogglePause();
  frames(30);
  EXPECT_NEAR(replay.time(), 61.0f / 60.0f + 5.0f, 0.02f);
  replay.TogglePause();
  replay.SetSpeed(0.25f);
  frames(60);
  EXPECT_NEAR(replay.time(), 61.0f / 60.0f + 5.25f, 0.02f);
  replay.SetSpeed(4.0f);
  frames(60);
  EXPECT_NEAR(replay.time(), 61.0f / 60.0f + 9.25f, 0.03f);
  replay.Step(-ReplayPlayer::kStep);
  EXPECT_NEAR(replay.time(), 61.0f / 60.0f + 4.25f, 0.03f);
  replay.Step(-100.0f);
  EXPECT_EQ(replay.time(), 0.0f);
  // The focus starts on PAUSE: Enter pauses and plays on, as P does, and steps nowhere.
  auto& input = platform::InputSystem::Of(world);
  const auto press = [&](platform::Key key) {
    input.SetKey(key, true);
    frames(1);
    input.SetKey(key, false);
    frames(2);
  };
  press(platform::Key::Return);
  ASSERT_TRUE(replay.paused());
  const float pausedAt = replay.time();
  frames(30);
  EXPECT_EQ(replay.time(), pausedAt);
  press(platform::Key::Return);
  EXPECT_FALSE(replay.paused());
  EXPECT_GT(replay.time(), pausedAt);
  frames(60 * 10);  // at 4x the ride runs out and holds at its end
  EXPECT_EQ(replay.time(), total);
  EXPECT_TRUE(replay.paused());

  // Escape closes it, and only that: the pause button it uncovers does not take the press.
  input.SetKey(platform::Key::Escape, true);
  frames(1);
  input.SetKey(platform::Key::Escape, false);
  frames(2);
  EXPECT_FALSE(replay.open());
  EXPECT_TRUE(Shown(hud.LevelCompPanel));
  EXPECT_FALSE(Shown(hud.pausePanel));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Shown(replay.overlay));
  EXPECT_FALSE(replay.copy()->ActiveSelf());
}

// After a fall the respawn prompt's WATCH plays the last six seconds before it at the bar's
// slow speed, that speed's button lit and no other; closing it gives the prompt back, the respawn chances
// untouched and the clock run on.
TEST(Replay, TheCrashPlaysItsLastSixSecondsSlowlyAndClosesToThePrompt) {
  const test::TempDir tmp("crash");
  RunOptions options;
  options.headless = true;
  options.dataDir = tmp.path();
  options.ride = "career:1";
  options.inputScript =
      tmp.Write("pedal.json", R"([{"t": 3, "click": "SkipIntro"}, {"t": 9, "key": "W", "down": true}])")
          .string();
  GameRun run(options);
  platform::World& world = run.world();
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  };
  for (int i = 0; i < 60 * 60 && !(TimeManager::Instance && TimeManager::Instance->_totalTime > 9.0f); ++i)
    frames(1);
  GameManager& gm = *GameManager::instance;
  gm._currentCycle->gameObject().GetComponent<BicycleStatus>()->ThrowRider();
  const float fall = TimeManager::Instance->_totalTime;
  GameUIManager& hud = *GameUIManager::Instance;
  for (int i = 0; i < 60 * 3 && !Shown(hud.FreeReSpawnPanel); ++i) frames(1);
  ASSERT_TRUE(Shown(hud.FreeReSpawnPanel));
  const int chances = gm.RespawnChances;

  ReplayPlayer& replay = *ReplayPlayer::instance;
  replay.OpenCrash();
  ASSERT_TRUE(replay.open());
  EXPECT_TRUE(replay.crash());
  EXPECT_NEAR(replay.start(), fall - ReplayPlayer::kCrashSeconds, 0.05f);
  EXPECT_NEAR(replay.end(), fall + 0.5f, 0.05f);
  frames(1);
  EXPECT_FALSE(Shown(hud.FreeReSpawnPanel));
  EXPECT_TRUE(Shown(replay.overlay));
  EXPECT_EQ(ReplayPlayer::kCrashSpeed, 0.25f);
  for (std::size_t i = 0; i < replay.speedLabels.size(); ++i) {
    ASSERT_TRUE(replay.speedLabels[i]);
    EXPECT_EQ(replay.speedLabels[i]->color == platform::palette::kGold, i == 0) << "speed button " << i;
  }
  const float at = replay.time();
  frames(60);
  EXPECT_NEAR(replay.time() - at, 0.25f, 0.01f);
  frames(60 * 27);
  EXPECT_EQ(replay.time(), replay.end());
  EXPECT_TRUE(replay.paused());
  const float clock = TimeManager::Instance->_totalTime;
  EXPECT_GT(clock, fall + 20.0f);  // the clock runs on while thrown, as it always does
  replay.Close();
  frames(1);
  EXPECT_FALSE(replay.open());
  EXPECT_TRUE(Shown(hud.FreeReSpawnPanel));
  EXPECT_EQ(gm.RespawnChances, chances);
  EXPECT_TRUE(gm._currentCycle->gameObject().GetComponent<BicycleStatus>()->dislodged);
}

// `--replay FILE --headless --report json` prints the file's header and exits 0; a file it
// cannot use exits 2 with one message.
TEST(Replay, TheCommandLinePrintsAGhostFilesHeaderOrSaysWhatIsWrong) {
  const test::TempDir tmp("cli");
  const fs::path& dir = tmp.path();
  GameRun(AutopilotRide(dir)).RunHeadless();
  const fs::path ghost = dir / "ghosts" / "career-01.ghost";
  ASSERT_TRUE(fs::exists(ghost));
  testing::internal::CaptureStdout();
  EXPECT_EQ(test::RunCli({"--replay", ghost.string(), "--headless", "--report", "json"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(nlohmann::json::accept(out)) << out;
  const auto header = nlohmann::json::parse(out);
  EXPECT_EQ(header["track"], "career:1");
  EXPECT_EQ(header["bicycle"], 0);
  EXPECT_EQ(header["rider"], 0);
  EXPECT_EQ(header["formatVersion"], 1);
  EXPECT_GT(header["time"].get<double>(), 5.0);
  EXPECT_GE(header["splits"].size(), 1u);

  const fs::path cut = dir / "cut.ghost";
  {
    std::ifstream in(ghost, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  for (const fs::path& bad : {cut, dir / "missing.ghost"}) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(test::RunCli({"--replay", bad.string(), "--headless", "--report", "json"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(bad.filename().string()), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace cranked
