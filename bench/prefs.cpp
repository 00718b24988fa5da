// Preference store costs: a read of a key already in memory (the game reads keys in frame
// code), and one flush of 100 pending writes to a real file (durable commit, fsync included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() {
  return fs::temp_directory_path() / ("cranked-bench-prefs-" + std::to_string(getpid()));
}

void BM_ReadIntCached(benchmark::State& state) {
  platform::World world;
  for (int i = 0; i < 200; ++i) platform::PreferenceStore::WriteInt("lvlunlock" + std::to_string(i), i);
  platform::PreferenceStore::WriteInt("coins", 500);
  for (auto _ : state) benchmark::DoNotOptimize(platform::PreferenceStore::ReadInt("coins", 0));
}
BENCHMARK(BM_ReadIntCached);

void BM_Flush100Writes(benchmark::State& state) {
  const fs::path dir = BenchDir();
  fs::remove_all(dir);
  {
    platform::PreferenceFile prefs(dir / platform::PreferenceFile::kFileName);
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("LevelTime" + std::to_string(i));
    int round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      for (const std::string& k : keys) prefs.WriteString(k, "1:" + std::to_string(round) + " sec");
      ++round;
      state.ResumeTiming();
      if (!prefs.Flush()) state.SkipWithError("flush failed");
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Flush100Writes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
