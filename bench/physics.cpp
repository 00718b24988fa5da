// The physics world's whole fixed step for a small bicycle-like set (a box frame on two
// sphere wheels with axle joints, riding a 10k-triangle mesh), against Bullet's bare
// stepSimulation of the same world in the same run; and heap allocations per steady step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::Rigidbody;
using platform::Vector3;

// Borrowed pointers: the bodies belong to objects in the world, so a Bicycle must not be used
// after its world is gone.
struct Bicycle {
  Rigidbody* frame = nullptr;
  Rigidbody* front = nullptr;
  Rigidbody* rear = nullptr;
};

// 71 x 71 cells of 1 m, two triangles each: 10082 triangles.
void BuildGround(platform::World& world) {
  constexpr int kCells = 71;
  std::vector<Vector3> v;
  std::vector<std::uint32_t> idx;
  // Inclusive bounds, because 71 cells need 72 vertices along each side.
  for (int z = 0; z <= kCells; ++z) {
    for (int x = 0; x <= kCells; ++x) {
      // Centres the grid on the origin: x and z run from -35.5 to 35.5.
      v.push_back({static_cast<float>(x) - kCells / 2.0f, 0.0f, static_cast<float>(z) - kCells / 2.0f});
    }
  }
  // Vertices in a row, not cells: adding it to an index moves one step along z.
  const std::uint32_t row = kCells + 1;
  for (std::uint32_t z = 0; z < kCells; ++z) {
    for (std::uint32_t x = 0; x < kCells; ++x) {
      const std::uint32_t a = z * row + x;
      // The two triangles share the diagonal from a + 1 to a + row, and both are wound so that
      // their right-hand normal points up. For x = 1, z = 2, a is 145 and the cell's corners are
      // 145, 146, 217 and 218.
      idx.insert(idx.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  auto& ground = world.CreateObject("ground");
  ground.AddComponent<platform::MeshCollider>().SetMesh(v, idx);
}

Bicycle BuildBicycle(platform::World& world) {
  Bicycle b;
  auto& root = world.CreateObject("bicycle");
  root.transform().SetPosition({0, 0, -20});
  auto& box = root.AddComponent<platform::BoxCollider>();
  box.SetCenter({0, 0.75f, 0});
  box.SetSize({0.2f, 0.3f, 1.0f});
  b.frame = &root.AddComponent<Rigidbody>();
  b.frame->SetMass(18.0f);
  // Well below the box's own centre at 0.75, which keeps the weight low between the wheels.
  b.frame->SetCenterOfMass({0, 0.35f, 0});
  b.frame->drag = 0.05f;
  b.frame->angularDrag = 1.0f;
  b.frame->maxAngularVelocity = Rigidbody::kUnlimited;
  for (int i = 0; i < 2; ++i) {
    auto& w = world.CreateObject(i == 0 ? "front" : "rear", &root.transform());
    // The height equals the wheel radius, so with the root at y = 0 the wheels just touch the
    // ground instead of starting inside it.
    w.transform().SetLocalPosition({0, 0.33f, i == 0 ? 0.525f : -0.525f});
    w.AddComponent<platform::SphereCollider>().SetRadius(0.33f);
    auto& rb = w.AddComponent<Rigidbody>();
    rb.SetMass(2.0f);
    // At 6 m/s a wheel of radius 0.33 turns at about 18 rad/s, so a cap on the spin could hold the
    // bicycle back.
    rb.maxAngularVelocity = Rigidbody::kUnlimited;
    rb.angularDrag = 0.05f;
    auto& j = w.AddComponent<platform::ConfigurableJoint>();
    j.xMotion = j.yMotion = j.zMotion = platform::ConfigurableJointMotion::Locked;
    // With the three linear axes locked as well, only the turn about x is left alone: that is the
    // axle.
    j.angularYMotion = j.angularZMotion = platform::ConfigurableJointMotion::Locked;
    j.SetConnectedBody(b.frame);
    (i == 0 ? b.front : b.rear) = &rb;
  }
  return b;
}

// Counts what a trigger handler would hear while the bicycle rides inside a zone.
class ZoneListener : public platform::Behaviour {
 public:
  // Runs from the moment the listener is attached, so it includes the warm-up steps.
  long stays = 0;
  void OnTriggerStay(platform::Collider&) override { ++stays; }
};

// A trigger volume over the whole riding line (a stunt zone): a stay every step.
void BuildZone(platform::World& world) {
  auto& zone = world.CreateObject("zone");
  zone.transform().SetPosition({0, 1, 0});
  auto& box = zone.AddComponent<platform::BoxCollider>();
  // Centred at y = 1, the zone spans z from -35 to 35 and y from -1 to 3, which covers the start
  // at z = -20.
  box.SetSize({10, 4, 70});
  box.SetIsTrigger(true);
}

// Back to the start at riding speed (outside the timed region).
void Respawn(const Bicycle& b) {
  // Only the frame is placed; the wheels are children of its object. The velocities below are set
  // on each body in turn, which also clears the wheels' spin.
  b.frame->transform().SetPositionAndRotation({0, 0, -20}, platform::kIdentityRotation);
  for (Rigidbody* rb : {b.frame, b.front, b.rear}) {
    rb->SetVelocity({0, 0, 6});
    rb->SetAngularVelocity({0, 0, 0});
  }
}

void BM_FixedStep(benchmark::State& state) {
  platform::World world(platform::WorldOptions{1, true});
  auto& physics = platform::PhysicsWorld::Of(world);
  BuildGround(world);
  BuildZone(world);
  const Bicycle bike = BuildBicycle(world);
  auto& listener = bike.frame->gameObject().AddComponent<ZoneListener>();
  Respawn(bike);
  // One second of warm-up, so that the work and allocations of the first contacts come before the
  // measurement.
  for (int i = 0; i < 50; ++i) physics.PhysicsStep(0.02f);

  using Clock = std::chrono::steady_clock;
  double wrapped = 0, bare = 0;
  long steps = 0;
  long long allocations = 0;
  int sinceRespawn = 0;
  for (auto _ : state) {
    // Each iteration steps the bodies twice, wrapped and bare, 0.04 s in all. At a steady 6 m/s,
    // 200 iterations cover about 48 m, from z = -20 to 28, and the mesh ends at 35.5.
    if (++sinceRespawn == 200) {
      state.PauseTiming();
      Respawn(bike);
      // An untimed step takes up the jump, so its cost does not land in the next measured step.
      physics.PhysicsStep(0.02f);
      sinceRespawn = 0;
      state.ResumeTiming();
    }
    bike.rear->AddTorque(bike.frame->transform().right() * 6.0f);
    // The count is read outside the two clock readings, and again before Bullet's bare step, so it
    // covers the wrapped step alone.
    const long long before = bench::Allocations();
    const auto t0 = Clock::now();
    physics.PhysicsStep(0.02f);
    const auto t1 = Clock::now();
    allocations += bench::Allocations() - before;
    // Bullet alone, four substeps of 5 ms, on the same bodies.
    physics.StepBulletOnly(0.02f);
    const auto t2 = Clock::now();
    wrapped += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    ++steps;
  }
  state.counters["world_step_us"] = wrapped / static_cast<double>(steps);
  state.counters["bare_bullet_us"] = bare / static_cast<double>(steps);
  // Both sums cover the same number of steps, so they divide directly: 30 us against 24 us gives
  // 1.25.
  state.counters["ratio"] = wrapped / bare;
  // The 50 warm-up steps are added because the listener heard them too.
  state.counters["zone_stays_per_step"] =
      static_cast<double>(listener.stays) / static_cast<double>(steps + 50);
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedStep)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The same step with a level's worth of static props (boxes three levels deep under
// grouping objects) that the step checks for moves each time.
void BM_FixedStepWithProps(benchmark::State& state) {
  platform::World world(platform::WorldOptions{1, true});
  auto& physics = platform::PhysicsWorld::Of(world);
  BuildGround(world);
  const int props = static_cast<int>(state.range(0));
  auto& level = world.CreateObject("level");
  // Whole groups of 20 only: 2000 props make 100 groups, 2010 would make the same 100, and 0
  // leaves the level empty.
  for (int g = 0; g < props / 20; ++g) {
    auto& group = world.CreateObject("group", &level.transform());
    // Ten groups to a row, 7 m apart: group 37 is column 7, row 3, and stands at x = 19, z = -9.
    group.transform().SetLocalPosition(
        {static_cast<float>(g % 10) * 7 - 30, 0, static_cast<float>(g / 10) * 7 - 30});
    for (int i = 0; i < 20; ++i) {
      auto& prop = world.CreateObject("prop", &group.transform());
      // Five props to a row, 1 m apart: prop 13 is at x = 3, z = 2 in its group. A box 1 m tall
      // centred at 0.5 stands on the ground.
      prop.transform().SetLocalPosition({static_cast<float>(i % 5), 0.5f, static_cast<float>(i / 5)});
      prop.AddComponent<platform::BoxCollider>().SetSize({0.5f, 1, 0.5f});
    }
  }
  const Bicycle bike = BuildBicycle(world);
  // In front of the first row of props, whose faces begin at z = -30.25, and still on the mesh,
  // which begins at -35.5. No speed or torque is given here, so the bicycle needs no respawn.
  bike.frame->transform().SetPosition({2.5f, 0, -34});
  for (int i = 0; i < 50; ++i) physics.PhysicsStep(0.02f);
  using Clock = std::chrono::steady_clock;
  double wrapped = 0, bare = 0;
  long steps = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    physics.PhysicsStep(0.02f);
    const auto t1 = Clock::now();
    physics.StepBulletOnly(0.02f);
    const auto t2 = Clock::now();
    wrapped += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    ++steps;
  }
  state.counters["world_step_us"] = wrapped / static_cast<double>(steps);
  state.counters["bare_bullet_us"] = bare / static_cast<double>(steps);
  state.counters["ratio"] = wrapped / bare;
}
// The run with 0 props is the baseline: the difference between the two world_step_us values is
// what the props cost.
BENCHMARK(BM_FixedStepWithProps)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
