#pragma once
#include <cstdint>

#include "platform/core/World.h"

namespace cranked::test {

// A fresh headless World for one test, advanced at a fixed frame time.
class TestWorld {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  explicit TestWorld(std::uint64_t seed = 1);
  platform::World& world() { return world_; }
  platform::World* operator->() { return &world_; }

  void Frame(float dt = kFrameTime) { world_.Frame(dt); }
  void Frames(int n, float dt = kFrameTime) {
    for (int i = 0; i < n; ++i) world_.Frame(dt);
  }
  // Runs frames until `seconds` of unscaled time have passed.
  void Seconds(float seconds, float dt = kFrameTime);

 private:
  platform::World world_;
};

}  // namespace cranked::test
