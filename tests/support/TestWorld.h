#pragma once
#include <cstdint>

#include "platform/core/World.h"

namespace cranked::test {

// Puts the game's process-lifetime choices back to how a new process starts (the ride
// selection, the level being ridden, the scene after the splash, the chosen avatar), so no
// test sees what an earlier one in the same program chose.
void ResetGameStatics();

// A fresh headless World for one test, advanced at a fixed frame time. It starts with
// ResetGameStatics(). With `visuals` false it leaves out what is only drawn, as a headless
// game run does.
class TestWorld {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  explicit TestWorld(std::uint64_t seed = 1, bool visuals = true);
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
