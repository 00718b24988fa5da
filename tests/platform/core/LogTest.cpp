#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

using platform::Log;

// Workers log while the game thread adds and removes listeners: a listener that stays sees
// every line, and nothing races (this file also runs under ThreadSanitizer).
TEST(LogTest, LinesFromManyThreadsReachEveryListener) {
  Log::SetQuiet(true);
  std::atomic<int> seen = 0;
  const int kept = Log::AddListener([&](Log::Level, std::string_view line) {
    if (line.starts_with("worker ")) ++seen;
  });
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        Log::Info("worker " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  for (int i = 0; i < 100; ++i) Log::RemoveListener(Log::AddListener([](Log::Level, std::string_view) {}));
  for (std::thread& w : workers) w.join();
  Log::RemoveListener(kept);
  Log::SetQuiet(false);
  EXPECT_EQ(seen.load(), kThreads * kLines);
}

// A listener may log from inside its own call and remove itself without deadlock.
TEST(LogTest, ListenerMayLogAndRemoveItself) {
  std::vector<std::string> lines;
  int id = 0;
  id = Log::AddListener([&](Log::Level, std::string_view line) {
    lines.emplace_back(line);
    if (line == "first") {
      Log::RemoveListener(id);
      Log::Info("from the listener");
    }
  });
  Log::Info("first");
  Log::Info("second");
  EXPECT_EQ(lines, (std::vector<std::string>{"first"}));
}
