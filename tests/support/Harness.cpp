/*
 * Worker threads take trial numbers from one atomic counter, run the trial outside the lock, then
 * add its result to a shared tally under a mutex. The helpers beside that loop serve the trial
 * functions, which ask for a scratch folder by seed, check the store and put the repeat command
 * into their report. An empty string means a trial held, while the store check answers "ok"
 * instead.
 */
#include "support/Harness.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace cranked::test {

std::string Harness::Tally::Summary(const std::string& name) const {
  std::string out = name + ": tried " + std::to_string(tried) + ", failed " + std::to_string(failed);
  if (!firstFailure.empty()) out += "\nfirst failure: " + firstFailure;
  return out;
}

Harness::Tally Harness::Run(const Options& options, const Trial& trial) {
  Tally tally;
  std::mutex mutex;
  std::atomic<int> next{0};
  std::uint64_t firstSeed = 0;
  auto worker = [&] {
    // With seed 5 and 10 trials the workers share out seeds 5 to 14, whatever the job count.
    for (int i; (i = next++) < options.trials;) {
      const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(i);
      std::string failure;
      try {
        failure = trial(options, seed);
      } catch (const std::exception& e) {
        // An exception that leaves a thread's function ends the process, so it becomes a failure
        // here. The harness's name is not known at this point, hence the "?".
        failure = Repeat("?", seed) + "\n  the trial threw: " + e.what();
      }
      std::lock_guard lock(mutex);
      ++tally.tried;
      if (failure.empty()) continue;
      ++tally.failed;
      // Trials finish in no fixed order; keeping the lowest seed makes the report independent of
      // timing.
      if (tally.firstFailure.empty() || seed < firstSeed) {
        tally.firstFailure = failure;
        firstSeed = seed;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < std::max(1, options.jobs); ++j) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  return tally;
}

std::string Harness::Repeat(const char* harness, std::uint64_t seed) {
  return std::string("cranked_harness ") + harness + " 1 --seed " + std::to_string(seed);
}

std::string Harness::IntegrityCheck(const std::filesystem::path& store) {
  std::error_code ec;
  if (!std::filesystem::exists(store, ec)) return "ok";
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      answer = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  // SQLite can hand back a handle even when opening fails, so the close sits outside the success
  // branch.
  sqlite3_close_v2(db);
  return answer;
}

std::filesystem::path Harness::TrialDir(const Options& options, const char* harness, std::uint64_t seed) {
  const auto dir = options.work / (std::string(harness) + "-" + std::to_string(seed));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace cranked::test
