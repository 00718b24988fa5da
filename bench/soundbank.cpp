// Synthesis of the whole sound bank, as the game does it without a cache (the first start, or
// after the synthesis code changed). Target: under 200 ms of wall time. The work runs on
// several threads, so beside the wall time (the Time column) the CPU column and cpu_ms count
// the whole process's CPU time, every thread's.
#include <benchmark/benchmark.h>

#include <ctime>

#include "content/synth/SoundBank.h"

namespace {

// CPU seconds of the whole process, all threads.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SynthesiseAll(benchmark::State& state) {
  double cpu = 0.0;
  long runs = 0;
  for (auto _ : state) {
    const double before = ProcessCpuSeconds();
    cranked::SoundBank bank;
    bank.SynthesiseAll();
    benchmark::DoNotOptimize(bank.Clip("MainMenu"));
    cpu += ProcessCpuSeconds() - before;
    ++runs;
  }
  state.counters["cpu_ms"] = runs > 0 ? cpu * 1e3 / static_cast<double>(runs) : 0.0;
}
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One sound at a time, to see which recipe costs what.
void BM_SynthesiseOne(benchmark::State& state) {
  const std::string& name = cranked::SoundBank::Names()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(name);
  for (auto _ : state) {
    cranked::SoundBank bank;
    benchmark::DoNotOptimize(bank.Clip(name));
  }
}
BENCHMARK(BM_SynthesiseOne)
    ->DenseRange(0, static_cast<int>(cranked::SoundBank::Names().size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
