#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

using platform::Vector3;

// Blocks of the sizes Bullet's tree nodes, pairs and shapes come in, some freed again so
// later allocations land in holes: after this, objects made next sit at other addresses and
// in another order than without it.
class HeapShift {
 public:
  explicit HeapShift(int pattern) {
    static constexpr std::size_t kSizes[] = {24, 56, 72, 80, 88, 96, 120, 200};
    for (int i = 0; i < 400 * pattern; ++i) {
      kept_.push_back(std::make_unique<char[]>(kSizes[(i * 7 + pattern) % 8]));
    }
    for (std::size_t i = 0; i < kept_.size(); i += 2 + static_cast<std::size_t>(pattern % 3))
      kept_[i].reset();
  }
  // One more block now and then while objects are made, freeing an older one.
  void Between(int i) {
    if (kept_.empty()) return;
    const std::size_t slot = static_cast<std::size_t>(i * 13) % kept_.size();
    kept_[slot] = std::make_unique<char[]>(static_cast<std::size_t>(24 + (i * 37) % 160));
  }

 private:
  std::vector<std::unique_ptr<char[]>> kept_;
};

// Writes "piece>other" into a log shared by every piece, in the order the contacts are told.
class ContactLog : public platform::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void OnCollisionEnter(const platform::Collision& c) override {
    log->push_back(gameObject().name() + ">" + c.gameObject->name());
  }
};

// A heap of balls and boxes dropped into a walled pit, stepped until it has settled and
// tumbled; returns a hash of the order contacts were told in and of every body's final
// pose. Solver order, pair order and the broadphase's tree all feed into it, so anything
// that follows addresses changes it.
std::uint64_t PileHash(int shift) {
  HeapShift heap(shift);
  TestWorld tw;
  platform::World& world = tw.world();
  auto& physics = platform::PhysicsWorld::Of(world);
  auto wall = [&](const std::string& name, Vector3 pos, Vector3 size) {
    platform::GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(pos);
    g.AddComponent<platform::BoxCollider>().SetSize(size);
  };
  wall("floor", {0, -0.5f, 0}, {8, 1, 8});
  wall("west", {-3, 2, 0}, {1, 4, 8});
  wall("east", {3, 2, 0}, {1, 4, 8});
  wall("north", {0, 2, -3}, {8, 4, 1});
  wall("south", {0, 2, 3}, {8, 4, 1});
  std::vector<platform::Rigidbody*> bodies;
  std::vector<std::string> contacts;
  for (int i = 0; i < 48; ++i) {
    heap.Between(i);
    platform::GameObject& g = world.CreateObject("piece" + std::to_string(i));
    const float x = -1.6f + 0.8f * static_cast<float>(i % 5);
    const float z = -1.6f + 0.8f * static_cast<float>((i / 5) % 5);
    g.transform().SetPosition(
        {x + 0.01f * static_cast<float>(i % 3), 1.0f + 0.9f * static_cast<float>(i / 25), z});
    if (i % 2 == 0) {
      g.AddComponent<platform::SphereCollider>().SetRadius(0.35f);
    } else {
      g.AddComponent<platform::BoxCollider>().SetSize({0.6f, 0.5f, 0.7f});
    }
    auto& rb = g.AddComponent<platform::Rigidbody>();
    rb.SetMass(1.0f + 0.1f * static_cast<float>(i % 4));
    g.AddComponent<ContactLog>().log = &contacts;
    bodies.push_back(&rb);
  }
  for (int step = 0; step < 240; ++step) {
    if (step % 40 == 20) heap.Between(step);
    physics.PhysicsStep(0.02f);
  }
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (const std::string& c : contacts) h = (h ^ std::hash<std::string>{}(c)) * 1099511628211ull;
  for (platform::Rigidbody* rb : bodies) {
    const Vector3 p = rb->transform().position();
    const platform::Quaternion q = rb->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
  }
  return h;
}

// The same scene gives the same contacts and poses bit for bit wherever the allocator put
// its objects.
TEST(PhysicsHeapLayout, APileComesOutTheSameUnderEveryHeapShift) {
  const std::uint64_t plain = PileHash(0);
  for (int shift : {1, 2, 3, 5}) {
    EXPECT_EQ(PileHash(shift), plain) << "heap shift " << shift;
  }
}

}  // namespace
}  // namespace cranked::test
