/*
 * Tests the game as it runs without a window: the walk from splash to menu, the JSON report, the
 * libraries a run loads, and the exit codes and messages of the command line. The first tests
 * drive a GameRun directly, the library test starts the real executable as a child process, and
 * the command line tests go through RunCli with stderr captured. Tests that store progress give
 * the run its own temporary data directory, so no test depends on what another has saved.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/RiderData.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/scenes/SceneManager.h"
#include "race/Splash.h"
#include "support/ChildProcess.h"
#include "support/CommandLineRun.h"
#include "support/TempDir.h"

namespace {

using cranked::test::RunCli;

}  // namespace

// Steps the world by hand instead of calling RunHeadless, so the store can be looked at before and
// after the scene change.
TEST(HeadlessRun, SplashLoadsTheMenuAndTheStoreIsFlushedOnTheSceneLoad) {
  cranked::RunOptions options;
  options.headless = true;
  const cranked::test::TempDir splashDir("splash");
  options.dataDir = splashDir.path();
  cranked::GameRun run(options);
  auto& world = run.world();
  auto* store = world.GetSystem<platform::PreferenceFile>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->pendingWrites(), 0u);  // the wallet's first-start writes went with scene 0
  // A marker write that stays pending until something flushes it. It shows below that the scene
  // load did so.
  store->WriteInt("probe", 1);
  EXPECT_EQ(store->pendingWrites(), 1u);
  int frames = 0;
  // The limit of 120 frames is two seconds, twice the splash's wait, so a splash that never ends
  // fails the scene check instead of hanging.
  while (platform::SceneManager::GetActiveSceneBuildIndex() == 0 && frames < 120) {
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(platform::SceneManager::GetActiveSceneBuildIndex(), 1);
  EXPECT_GE(frames, 60);  // the splash waited one second first
  EXPECT_EQ(store->pendingWrites(), 0u);
  // Another process would see the wallet's keys now.
  platform::PreferenceFile reader(options.dataDir / platform::PreferenceFile::kFileName);
  // The reader opened the file on its own while the run is still alive, so these values must have
  // come from disk and not from the run's memory.
  EXPECT_EQ(reader.ReadInt("firstTimeUpdate", 0), 1);
  EXPECT_EQ(reader.ReadInt("probe", 0), 1);
}

// 120 frames at the default step of 1/60 second make 2.0 simulated seconds, and the tolerance
// allows for rounding in the sum. That is also long enough to get past the one-second splash,
// hence scene 1.
TEST(HeadlessRun, ReportNamesTheSceneFramesAndTime) {
  cranked::RunOptions options;
  options.headless = true;
  options.frames = 120;
  const cranked::test::TempDir reportDir("report");
  options.dataDir = reportDir.path();
  cranked::GameRun run(options);
  EXPECT_EQ(run.RunHeadless(), 0);
  const auto report = nlohmann::json::parse(run.Report());
  EXPECT_EQ(report["scene"], 1);
  EXPECT_EQ(report["frames"], 120);
  EXPECT_NEAR(report["simulatedSeconds"].get<double>(), 2.0, 1e-5);
}

// Every accepted command line runs (exit 0); every bad one stops with exit 2 and exactly one
// line on stderr, which names the option, the value and what it may be.
// A headless run opens neither a window nor a sound device, so it never loads SDL or OpenAL,
// nor the display and sound servers' libraries they bring (the dynamic loader, asked to,
// lists every library it loads).
TEST(HeadlessRun, LoadsNeitherTheWindowNorTheSoundLibraries) {
  const cranked::test::TempDir temp("libraries");
  // The variable is set in this process because the child inherits its environment. It is removed
  // as soon as the child has been started, so that later children do not print the loader's list
  // too.
  ASSERT_EQ(setenv("LD_DEBUG", "files", 1), 0);
  cranked::test::ChildProcess run({CRANKED_EXE, "--headless", "--data-dir", (temp / "data").string(),
                                   "--ride", "career:1", "--autopilot", "--frames", "240"});
  unsetenv("LD_DEBUG");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.Wait(std::chrono::seconds(120))) << run.Describe();
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  // This library must be in the list. Without this check an empty list would pass the absence
  // checks below and prove nothing.
  EXPECT_NE(run.err().find("file=libBulletDynamics"), std::string::npos)
      << "the loader's list: " << run.err();
  for (const char* library :
       {"file=libSDL2", "file=libopenal", "file=libpulse", "file=libX11", "file=libasound"})
    EXPECT_EQ(run.err().find(library), std::string::npos) << library;
}

// Runs a table of command lines through one loop, each with its expected exit code and message.
// The expected bounds for bicycles and riders are worked out from the data files, so adding one
// does not break the table.
TEST(CommandLine, ExitCodesAndMessages) {
  const cranked::test::TempDir cliDir("cli");
  const std::string dir = cliDir.path().string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // the one line a failure prints ("" for a success)
  };
  // The shortest useful run, two frames. It is a case of its own and the base that the with helper
  // extends; the helper copies it, so cases do not affect each other.
  const std::vector<std::string> run = {"--headless", "--frames", "2", "--data-dir", dir};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = run;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Indices start at 0, so the last valid one is the count less one.
  const std::string lastBike =
      std::to_string(cranked::LoadBicycles(cranked::DataFile("bicycles.json")).size() - 1);
  const std::size_t riders = cranked::LoadRiders(cranked::DataFile("riders.json")).size();
  // The rider count itself is the first index out of range, which tests the edge exactly.
  const std::string lastRider = std::to_string(riders - 1), noRider = std::to_string(riders);
  // Input scripts a player edited by hand; a windowed run reads them before its window opens.
  const std::string script = (cliDir.path() / "typo.json").string(),
                    cut = (cliDir.path() / "cut.json").string();
  std::ofstream(script) << "[{\"t\": 1, \"key\": \"Space\", \"down\": true},\n {\"t\": 2, \"kee\": \"X\"}]";
  // The text breaks off after the comma. The second line has nine characters with its leading
  // space, so the parser reports the end of input at column 10.
  std::ofstream(cut) << "[{\"t\": 1, \"key\": \"Space\", \"down\": true},\n {\"t\": 2,";
  const std::string typo = "cranked: input script " + script +
                           ", line 2, event 1: needs exactly one of \"key\", \"axis\", \"button\", \"click\"";
  // The part in brackets is the JSON library's own wording, so a change of that library may change
  // this text.
  const std::string unfinished =
      "cranked: input script " + cut +
      ", line 2, column 10: not valid JSON (syntax error while parsing object key - "
      "unexpected end of input; expected string literal)";
  // Accepted command lines come first, then the refused ones. Several sit right at a limit:
  // 18446744073709551615 is the largest 64-bit unsigned number and is accepted as a seed, one more
  // is refused, and 0.25 is the longest frame time allowed. Cases with "nan" and "1e999" cover
  // values that an ordinary range comparison could let through or that overflow. Both typo cases
  // expect the same message, with and without --headless.
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {run, 0, ""},
      {{"--prefs-dump", "--data-dir", dir}, 0, ""},
      {with({"--clock", "2026/12/24 08:00:00"}), 0, ""},
      {with({"--ads", "fill=0.5,watch=skip"}), 0, ""},
      {with({"--seed", "18446744073709551615", "--frame-time", "0.25", "--bike", lastBike, "--rider",
             lastRider}),
       0, ""},
      {{"--no-such-option"}, 2, "cranked: The following argument was not expected: --no-such-option"},
      {with({"--report", "xml"}), 2, "cranked: --report: xml not in {json,text}"},
      {with({"--clock", "2026/02/30 08:00:00"}), 2,
       "cranked: --clock \"2026/02/30 08:00:00\" is not a local time of the form yyyy/MM/dd HH:mm:ss"},
      {with({"--input", "/no/such/file.json"}), 2,
       "cranked: --input: File does not exist: /no/such/file.json"},
      {with({"--input", script}), 2, typo},
      {{"--data-dir", dir, "--input", script}, 2, typo},
      {{"--data-dir", dir, "--input", cut}, 2, unfinished},
      {{"--screenshot", "/no/such/folder/x.png"},
       2,
       "cranked: --screenshot \"/no/such/folder/x.png\": there is no folder /no/such/folder"},
      {{"--screenshot", dir}, 2, "cranked: --screenshot \"" + dir + "\" is a folder, not a file"},
      {with({"--ads", "fill=lots"}), 2, "cranked: --ads: fill must be a number from 0 to 1, got 'lots'"},
      {with({"--ads", "fill=0.5,watch=skip,fill=0.6"}), 2, "cranked: --ads: fill is given twice"},
      {{"--headless", "--frames", "-3"},
       2,
       "cranked: --frames \"-3\": expected a whole number from 0 to 10000000"},
      {{"--headless", "--frame-time", "nan"},
       2,
       "cranked: --frame-time \"nan\": expected a number from 0.001 to 0.25"},
      {{"--headless", "--frame-time", "1e9"},
       2,
       "cranked: --frame-time \"1e9\": expected a number from 0.001 to 0.25"},
      {{"--headless", "--frame-time", "0"},
       2,
       "cranked: --frame-time \"0\": expected a number from 0.001 to 0.25"},
      {{"--headless", "--max-seconds", "nan"},
       2,
       "cranked: --max-seconds \"nan\": expected a number from 0 to 86400"},
      {{"--headless", "--max-seconds", "1e999"},
       2,
       "cranked: --max-seconds \"1e999\": expected a number from 0 to 86400"},
      {{"--after", "-1"}, 2, "cranked: --after \"-1\": expected a number from 0 to 3600"},
      {{"--seed", "-1"}, 2, "cranked: --seed \"-1\": expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"},
       2,
       "cranked: --seed \"18446744073709551616\": expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", "0x10"},
       2,
       "cranked: --seed \"0x10\": expected a whole number from 0 to 18446744073709551615"},
      {{"--ride", ""}, 2, "cranked: --ride needs a value"},
      {{"--data-dir", ""}, 2, "cranked: --data-dir needs a value"},
      {{"--headless", "--screenshot", "x.png"},
       2,
       "cranked: --screenshot needs a window; it cannot be used with --headless"},
      {{"--headless", "--exit-when-interactive"},
       2,
       "cranked: --exit-when-interactive needs a window; it cannot be used with --headless"},
      {{"--headless", "--window", "800x600"},
       2,
       "cranked: --window needs a window; it cannot be used with --headless"},
      {{"--headless", "--fullscreen"},
       2,
       "cranked: --fullscreen needs a window; it cannot be used with --headless"},
      {{"--headless", "--after", "2"},
       2,
       "cranked: --after needs a window; it cannot be used with --headless"},
      {{"--ride", "career:1", "--bike", "99"},
       2,
       "cranked: --bike \"99\": the bicycles are 0 to " + lastBike},
      {{"--ride", "career:1", "--rider", noRider},
       2,
       "cranked: --rider \"" + noRider + "\": the riders are 0 to " + lastRider},
      {{"--bike-test", "-2"}, 2, "cranked: --bike-test \"-2\": the bicycles are 0 to " + lastBike},
  };
  for (const Case& c : cases) {
    // Names the failing case by its last argument, since the checks in the loop are the same for
    // each.
    SCOPED_TRACE(c.args.back());
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCli(c.args), c.code);
    std::vector<std::string> lines;  // the game's own log lines aside
    std::istringstream err(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(err, line);) {
      // Info lines are dropped; anything else on stderr counts as a message, so a warning in a
      // successful run fails the test.
      if (!line.starts_with("[info]")) lines.push_back(line);
    }
    if (c.code == 0) {
      // The message after the check is built only when the check fails, and then there is at least
      // one line, so front() is valid.
      EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
      // Comparing the whole list checks the text and that exactly one line was printed.
      EXPECT_EQ(lines, std::vector<std::string>{c.message});
    }
  }
}

// Every data file is read and checked before the first frame: a broken one, even one only a
// later scene reads, stops any run mode with exit 2 and one line naming it, and nothing has
// been built or stored yet.
TEST(CommandLine, ABrokenDataFileStopsEveryRunModeBeforeTheFirstFrame) {
  const cranked::test::TempDir brokenDataDir("broken-data");
  const std::filesystem::path data = brokenDataDir.path() / "data";
  // Works on a full copy, so the shipped data stays intact and level 12 is the only thing wrong
  // with it.
  std::filesystem::copy(cranked::DataDirectory(), data, std::filesystem::copy_options::recursive);
  const std::filesystem::path level = data / "levels" / "12.json";
  {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(level));
    // 1e6 is far above the 200 allowed for a length. The number is still valid JSON, so it is the
    // range check that must refuse it, and the message prints it as 1e+06.
    doc["pieces"][0]["length"] = 1e6;
    std::ofstream(level, std::ios::trunc) << doc.dump();
  }
  ::setenv("CRANKED_DATA", data.c_str(), 1);
  const cranked::test::TempDir brokenStoreDir("broken-store");
  const std::string store = brokenStoreDir.path().string();
  // None of these modes rides level 12, so the error can only come from checking the data up
  // front.
  const std::vector<std::vector<std::string>> modes = {
      {"--headless", "--frames", "2", "--data-dir", store},
      {"--headless", "--ride", "career:1", "--autopilot", "--exit-on-end", "--data-dir", store},
      {"--bike-test", "0"},
  };
  for (const auto& args : modes) {
    testing::internal::CaptureStderr();
    const int code = RunCli(args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << args[1];
    // The expected path lies in the copied directory, which also shows that CRANKED_DATA was
    // followed. The comparison covers the whole of stderr, so any extra line fails.
    EXPECT_EQ(err, "cranked: " + level.string() +
                       ": /pieces/0/length: 1e+06 is out of range (expected above 0, at most 200)\n")
        << args[1];
  }
  ::unsetenv("CRANKED_DATA");
  // Both modes that were given this store directory must have stopped before the preference file
  // was created.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(store) / platform::PreferenceFile::kFileName));
}
