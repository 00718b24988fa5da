#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/scenes/SceneManager.h"
#include "support/CommandLineRun.h"
#include "race/Splash.h"

namespace {

using cranked::test::RunCli;

std::filesystem::path FreshDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("cranked-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(HeadlessRun, SplashLoadsTheMenuAndTheStoreIsFlushedOnTheSceneLoad) {
  cranked::RunOptions options;
  options.headless = true;
  options.dataDir = FreshDir("splash");
  cranked::GameRun run(options);
  auto& world = run.world();
  auto* store = world.GetSystem<platform::PreferenceFile>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->pendingWrites(), 0u);  // the wallet's first-start writes went with scene 0
  store->WriteInt("probe", 1);
  EXPECT_EQ(store->pendingWrites(), 1u);
  int frames = 0;
  while (platform::SceneManager::GetActiveSceneBuildIndex() == 0 && frames < 120) {
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(platform::SceneManager::GetActiveSceneBuildIndex(), 1);
  EXPECT_GE(frames, 60);  // the splash waited one second first
  EXPECT_EQ(store->pendingWrites(), 0u);
  // Another process would see the wallet's keys now.
  platform::PreferenceFile reader(options.dataDir / platform::PreferenceFile::kFileName);
  EXPECT_EQ(reader.ReadInt("firstTimeUpdate", 0), 1);
  EXPECT_EQ(reader.ReadInt("probe", 0), 1);
}

TEST(HeadlessRun, ReportNamesTheSceneFramesAndTime) {
  cranked::RunOptions options;
  options.headless = true;
  options.frames = 120;
  options.dataDir = FreshDir("report");
  cranked::GameRun run(options);
  EXPECT_EQ(run.RunHeadless(), 0);
  const auto report = nlohmann::json::parse(run.Report());
  EXPECT_EQ(report["scene"], 1);
  EXPECT_EQ(report["frames"], 120);
  EXPECT_NEAR(report["simulatedSeconds"].get<double>(), 2.0, 1e-5);
}

TEST(CommandLine, ExitCodes) {
  const std::string dir = FreshDir("cli").string();
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{"--no-such-option"}, 2},
      {{"--headless", "--frames", "-3"}, 2},
      {{"--headless", "--report", "xml"}, 2},
      {{"--headless", "--frames", "2", "--data-dir", dir}, 0},
      {{"--prefs-dump", "--data-dir", dir}, 0},
      {{"--headless", "--frames", "2", "--data-dir", dir, "--clock", "2026/12/24 08:00:00"}, 0},
      {{"--headless", "--frames", "2", "--clock", "2026/02/30 08:00:00"}, 2},
      {{"--headless", "--frames", "2", "--input", "/no/such/file.json"}, 2},
      {{"--headless", "--frames", "2", "--data-dir", dir, "--ads", "fill=0.5,watch=skip"}, 0},
      {{"--headless", "--frames", "2", "--data-dir", dir, "--ads", "fill=lots"}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCli(c.args), c.code) << c.args.front();
  }
}
