/*
 * Ends a real run of the game with a signal and then inspects the store it leaves. A trial draws
 * its level, signal and moment from the seed, saves known progress, starts the game on the same
 * folder, sends the signal and reopens the store to compare. The completion line in the game's
 * stderr decides how much is demanded: without it the earlier progress, with it the ride's rewards
 * as well. How long a level takes is measured once and shared by the trials.
 */
#include "support/KillHarness.h"

#include <signal.h>

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"

namespace cranked::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::PreferenceFile;

// Logged by the ride once its completion (coins, best time, unlock) is saved.
constexpr const char* kCompletion = "LevelIncreased";
constexpr auto kRideTimeout = 120s;

std::vector<std::string> RideCommand(const Harness::Options& options, const fs::path& dir, int level,
                                     std::uint64_t seed) {
  return {options.exe.string(),
          "--headless",
          "--ride",
          "career:" + std::to_string(level),
          "--autopilot",
          "--max-seconds",
          "300",
          "--data-dir",
          dir.string(),
          "--seed",
          std::to_string(seed % 1000)};
}

// Wall seconds from start to the completion of each level, measured once per run.
double TimeToComplete(const Harness::Options& options, int level) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, double> measured;
  // Held through the measuring ride as well, so a second worker waits for the result instead of
  // timing the same level again.
  std::lock_guard lock(mutex);
  const auto key = std::make_pair(options.exe.string(), level);
  if (auto it = measured.find(key); it != measured.end()) return it->second;
  const fs::path dir = Harness::TrialDir(options, "kill-measure", static_cast<std::uint64_t>(level));
  const auto start = std::chrono::steady_clock::now();
  ChildProcess ride(RideCommand(options, dir, level, 1));
  const bool done = ride.WaitFor(kCompletion, kRideTimeout);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return measured[key] = done ? seconds : 5.0;
}

}  // namespace

std::string KillHarness::Trial(const Harness::Options& options, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  const int level = 1 + static_cast<int>(rng() % 2);
  // Five of the eight entries are SIGKILL, so about five trials in eight give the game no chance
  // to save on the way out.
  static constexpr int kSignals[] = {SIGKILL, SIGKILL, SIGKILL, SIGKILL, SIGKILL, SIGTERM, SIGINT, SIGHUP};
  const int signal = kSignals[rng() % std::size(kSignals)];
  const bool atPanel = rng() % 100 < 40;
  const double completes = TimeToComplete(options, level);
  const fs::path dir = Harness::TrialDir(options, "kill", seed);
  const fs::path store = dir / PreferenceFile::kFileName;

  // Progress from earlier play, saved.
  const std::int32_t coins = 1000 + static_cast<std::int32_t>(rng() % 5000);
  const std::string name = "Rider " + std::to_string(seed);
  // Whole numbers up to 99 are exact in a float, so the check at the end can compare with !=.
  const float percent = static_cast<float>(rng() % 100);
  {
    // This scope ends before the game starts, so the two do not hold the store open together.
    PreferenceFile prefs(store);
    prefs.WriteInt("coins", coins);
    prefs.WriteInt("firstTimeUpdate", 1);
    prefs.WriteInt("lvlunlock0", 1);
    prefs.WriteString("PlayerName", name);
    prefs.WriteFloat("_CurrentProgressPercent", percent);
    if (!prefs.Flush()) return Harness::Repeat("kill", seed) + "\n  the earlier progress could not be saved";
  }

  const std::vector<std::string> command = RideCommand(options, dir, level, seed);
  double delay = 0.0;
  bool announced = false;
  std::string outcome;
  {
    ChildProcess ride(command);
    if (!ride.started()) return Harness::Repeat("kill", seed) + "\n  the game did not start";
    // A quit signal is sent once the game is up (before that the default action applies,
    // as for any program).
    if (signal != SIGKILL) ride.WaitFor("[info]", kRideTimeout);
    if (atPanel) {
      if (!ride.WaitFor(kCompletion, kRideTimeout)) outcome = "the ride never completed";
      delay = static_cast<double>(rng() % 300) / 1000.0;
    } else {
      // Spreads the moment from the start to just under 1.2 times the measured ride: with 10 s
      // measured and a draw of 500, 10 * 1.2 * 0.5 gives 6 s. Draws above about 833 fall after the
      // expected completion.
      delay = completes * 1.2 * static_cast<double>(rng() % 1000) / 1000.0;
    }
    ride.ReadFor(std::chrono::milliseconds(static_cast<long>(delay * 1000.0)));
    ride.ReadFor(0ms);
    // Judged before the signal goes out, so after SIGKILL the store answers just for a completion
    // already read here.
    announced = ride.err().find(kCompletion) != std::string::npos;
    ride.Signal(signal);
    if (!ride.Wait(kRideTimeout)) outcome = "the game did not end after the signal";
    if (signal != SIGKILL) {
      if (!ride.exited() || ride.exitCode() != 0)
        outcome = "a quit signal ended the game with " + ride.Describe();
      announced = ride.err().find(kCompletion) != std::string::npos;  // all of it is saved
    }
    if (outcome.empty() && ride.err().find("runtime error") != std::string::npos)
      outcome = "a sanitizer report";
  }

  auto failed = [&](const std::string& why) {
    return Harness::Repeat("kill", seed) + "\n  " + ShellCommand(command) + "\n  signal " +
           std::to_string(signal) + " after " + std::to_string(delay) + " s" +
           (atPanel ? " of the completion panel" : "") + ": " + why + " (files in " + dir.string() + ")";
  };
  if (!outcome.empty()) return failed(outcome);
  if (const std::string check = Harness::IntegrityCheck(store); check != "ok")
    return failed("integrity check: " + check);
  // Has to exist before the store is opened, or the warnings of that opening are missed.
  LogCapture warnings(LogCapture::Only::Warnings);
  PreferenceFile prefs(store);
  if (!warnings.lines().empty()) return failed("opening warns: " + warnings.lines()[0]);
  // More coins are fine without an announcement, as the ride may have saved its reward before the
  // line was read.
  if (prefs.ReadInt("coins") < coins) return failed("coins fell from " + std::to_string(coins));
  if (prefs.ReadString("PlayerName") != name || prefs.ReadFloat("_CurrentProgressPercent") != percent ||
      prefs.ReadInt("lvlunlock0") != 1)
    return failed("earlier progress was lost");
  if (announced) {
    // The unlock belongs to the next level and the other keys count from zero: completing level 1
    // sets lvlunlock1, lvlAlreadyPlayed0 and LevelIntTime0.
    const std::string index = std::to_string(level - 1);
    if (prefs.ReadInt("lvlunlock" + std::to_string(level)) != 1)
      return failed("the completed level's unlock was lost");
    if (prefs.ReadInt("lvlAlreadyPlayed" + index) != 1)
      return failed("the completed level is not marked played");
    if (!prefs.HasKey("LevelIntTime" + index)) return failed("the completed level's best time was lost");
    if (prefs.ReadInt("coins") <= coins) return failed("the completed level's coins were lost");
  }
  std::error_code ec;
  // The failure returns above skip this, which leaves a failing trial's files in place.
  fs::remove_all(dir, ec);
  return "";
}

}  // namespace cranked::test
