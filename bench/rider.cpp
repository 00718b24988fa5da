// A rigged rider on a bicycle riding the proving ground: the whole game frame with the
// rider's animator, rig and IK handler against the same frame with no rider seated, and
// heap allocations per steady frame (the aim is none).
#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include "bicycle/BicycleController.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/RiderData.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/track/BikeTestTrack.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "race/GameManager.h"

namespace {

struct Ride {
  platform::World world{platform::WorldOptions{1, true}};
  cranked::BikeTestTrack track;
  explicit Ride(bool rigged) {
    track = cranked::BikeTestTrack::Build();
    const auto bikes = cranked::LoadBicycles(cranked::DataFile("bicycles.json"));
    const auto riders = cranked::LoadRiders(cranked::DataFile("riders.json"));
    std::vector<platform::Template> seated;
    if (rigged) seated.push_back(cranked::RiderTemplate(riders.at(0)));
    platform::GameObject& root =
        world.Instantiate(cranked::BicycleTemplate(bikes.at(1), seated),
                          cranked::BikeTestTrack::Spawn(cranked::BikeTestTrack::kFlat));
    track.gameManager->_currentCycle = root.GetComponent<cranked::BicycleController>();
    platform::InputSystem::Of(world).SetKey(platform::Key::W, true);
    for (int i = 0; i < 200; ++i) world.Frame(1.0f / 60.0f);  // rolling, pedalling, steady
  }
};

void BM_FrameWithRider(benchmark::State& state) {
  Ride ride(state.range(0) != 0);
  for (auto _ : state) ride.world.Frame(1.0f / 60.0f);
  state.SetLabel(state.range(0) ? "rigged rider" : "no rider");
}
BENCHMARK(BM_FrameWithRider)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RiderAllocationsPerFrame(benchmark::State& state) {
  Ride ride(true);
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    ride.world.Frame(1.0f / 60.0f);
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_RiderAllocationsPerFrame)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
