// How a run treats its data folder: one run per folder, quit signals save, --prefs-dump
// only looks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "platform/prefs/FolderLock.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/system/QuitSignals.h"
#include "support/CommandLineRun.h"
#include "support/TempDir.h"

namespace {

using cranked::test::RunCli;

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file and folder under `dir`, with a digest of the files' bytes.
std::map<std::string, std::size_t> Snapshot(const fs::path& dir) {
  std::map<std::string, std::size_t> files;
  std::error_code ec;
  // The error_code form does not throw, so a folder that was never made gives an empty map.
  if (!fs::exists(dir, ec)) return files;
  // The full path is the key and folders count as 0, so a file or folder that appears, vanishes or
  // is renamed changes the map even when no bytes do.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    files[e.path().string()] = e.is_directory() ? 0 : std::hash<std::string>{}(ReadBytes(e.path()));
  return files;
}

cranked::RunOptions Headless(const fs::path& dir) {
  cranked::RunOptions options;
  options.headless = true;
  options.dataDir = dir;
  return options;
}

}  // namespace

TEST(SavedGame, ASecondRunOnTheSameFolderStopsWithOneMessage) {
  const cranked::test::TempDir temp("second");
  const fs::path dir = temp.path();
  // Stays alive to the end of the test and holds the folder against both attempts below.
  cranked::GameRun first(Headless(dir));
  cranked::RunOptions options = Headless(dir);
  // Keeps the in-process attempt short; the command-line attempt further down passes no wait of
  // its own.
  options.folderWait = std::chrono::milliseconds(100);
  try {
    cranked::GameRun second(options);
    ADD_FAILURE() << "two runs share a folder";
  } catch (const platform::StoreInUseError& e) {
    EXPECT_EQ(std::string(e.what()), "another Cranked is using the data folder " + dir.string() +
                                         "; quit it first, or give this one its own folder with --data-dir");
  }
  // From the command line: it waits for the first run to let go, then stops (exit 1).
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCli({"--headless", "--frames", "2", "--data-dir", dir.string()}), 1);
  // Only a lower bound is checked, so a slow machine cannot fail it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, platform::PreferenceFile::kBusyTimeout);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "cranked: another Cranked is using the data folder " + dir.string() +
                     "; quit it first, or give this one its own folder with --data-dir\n");
}

TEST(SavedGame, AQuitSignalSavesAndEndsTheRunAtTheNextFrame) {
  // Must come before the first raise(): the default action of all three signals is to end the
  // process, here the test program.
  platform::QuitSignals::Install();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    // Without this, the quit left by the previous signal could end the next run and hide a signal
    // that goes unhandled.
    platform::QuitSignals::Reset();
    const cranked::test::TempDir temp("signal");
    const fs::path dir = temp.path();
    cranked::RunOptions options = Headless(dir);
    // A bound for the failing case: if the signal were missed, the run would still end, and the
    // frame count below would show it.
    options.maxSeconds = 600.0f;
    cranked::GameRun run(options);
    run.world().GetSystem<platform::PreferenceFile>()->WriteInt("probe", signal);  // not flushed
    // Raised before the loop starts, so the run has to notice it ahead of its first frame: exit
    // code 0 with 0 frames run.
    raise(signal);
    EXPECT_EQ(run.RunHeadless(), 0);
    EXPECT_EQ(run.framesRun(), 0);
    // Read through a second PreferenceFile while `run` still exists, so the save cannot be waiting
    // for the run's destructor.
    EXPECT_EQ(platform::PreferenceFile(dir / platform::PreferenceFile::kFileName).ReadInt("probe"), signal);
  }
  // Later tests in this process must not start with a quit pending.
  platform::QuitSignals::Reset();
}

TEST(SavedGame, PrefsDumpOnlyLooks) {
  const cranked::test::TempDir temp("dump");
  const fs::path root = temp.path();
  // A run killed right after saving leaves its write-ahead log behind.
  const fs::path killed = root / "killed";
  // The child dies by SIGKILL so that no destructor closes the database; a normal close of the
  // last SQLite connection folds the log into the main file and deletes it. If Flush fails,
  // _exit(3) leaves without running the test program's exit handlers.
  if (const pid_t child = fork(); child == 0) {
    platform::PreferenceFile prefs(killed / platform::PreferenceFile::kFileName);
    prefs.WriteInt("coins", 1234);
    if (prefs.Flush()) raise(SIGKILL);
    _exit(3);
  } else {
    int status = 0;
    waitpid(child, &status, 0);
    // Tells the kill from the _exit(3) of a failed save.
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // Without the log on disk, this case would test no more than a cleanly closed file.
  ASSERT_TRUE(fs::exists(killed / "prefs.sqlite3-wal"));
  const fs::path damaged = root / "damaged";
  {
    platform::PreferenceFile prefs(damaged / platform::PreferenceFile::kFileName);
    prefs.WriteInt("coins", 77);
    prefs.WriteString("PlayerName", "Ada");
  }
  {
    std::string bytes = ReadBytes(damaged / "prefs.sqlite3");
    // 100 bytes replace 100 bytes, so everything after the SQLite header keeps its offset.
    bytes.replace(0, 100, 100, '!');  // the header is gone; the rows are still there
    std::ofstream(damaged / "prefs.sqlite3", std::ios::binary) << bytes;
  }
  struct Case {
    const char* what;
    fs::path dataDir;  // empty: the default folder under $XDG_DATA_HOME
    nlohmann::json expected;
  };
  const Case cases[] = {
      {"no folder", root / "none", nlohmann::json::object()},
      {"no default folder", {}, nlohmann::json::object()},
      {"a killed run's log", killed, {{"coins", {{"int", 1234}}}}},
      {"a damaged file", damaged, {{"coins", {{"int", 77}}}, {"PlayerName", {{"string", "Ada"}}}}},
  };
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards oldXdg is only
  // tested for null.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  // Puts the default folder under root, where the snapshots see it and the user's own data stays
  // out of the test.
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Covers the whole root, so a dump that touched another case's folder would show too.
    const auto before = Snapshot(root);
    std::vector<std::string> args = {"--prefs-dump"};
    if (!c.dataDir.empty()) args.insert(args.end(), {"--data-dir", c.dataDir.string()});
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCli(args), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(nlohmann::json::accept(out)) << out;
    EXPECT_EQ(nlohmann::json::parse(out), c.expected);
    EXPECT_EQ(Snapshot(root), before);  // nothing made, moved or changed
  }
  // A variable that was unset is removed again, not left as an empty string.
  if (oldXdg) {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}
