// Synthesis of the whole sound bank, as the game does it at start. Target: under 200 ms.
#include <benchmark/benchmark.h>

#include "content/synth/SoundBank.h"

namespace {

void BM_SynthesiseAll(benchmark::State& state) {
  for (auto _ : state) {
    cranked::SoundBank bank;
    bank.SynthesiseAll();
    benchmark::DoNotOptimize(bank.Clip("MainMenu"));
  }
}
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond)->UseRealTime();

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
