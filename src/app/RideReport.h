#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/core/WorldSystem.h"
#include "race/RideProgress.h"

namespace cranked {

class TrackPath;

// Watches the ride of the gameplay scene for the run's report: falls (returns to a
// checkpoint among them), checkpoints and the farthest progress along the track; with `exitOnEnd` it ends the
// run 2 s (scaled) after an end panel shows.
class RideReport : public platform::WorldSystem {
 public:
  explicit RideReport(platform::World& world) : world_(world) {}
  static RideReport& Of(platform::World& world);

  bool exitOnEnd = false;
  std::int32_t coinsBefore = -1;  // the balance when the ride started

  void EndFrame() override;
  void OnSceneLoaded(platform::Scene& scene) override;

  // The ride's fields, when the run ended in the gameplay scene; null otherwise.
  nlohmann::json Fields() const;

  // FNV-1a (64 bits) of every active rigid body's position, rotation, velocity and angular
  // velocity, bit for bit, in the world's object order: two runs that agree on it ended in
  // the same physical state.
  static std::uint64_t BodiesHash(const platform::World& world);
  // How far the bicycle's root (at ground level between the wheels) lies below the nearest
  // of the track's surfaces (its riding surface and the ground around it) straight above or
  // below it, metres (negative: above it); nullopt where there is none (past the ground's
  // edge).
  std::optional<float> DepthBelowSurface() const;

 private:
  platform::World& world_;
  bool inRide_ = false;
  bool wasThrown_ = false;
  platform::Ref<TrackPath> path_;  // the ride's centre line, found once per ride
  RideProgress progress_;
  float finish_ = 0.0f;  // the finish line's distance along it, metres
  std::int32_t falls_ = 0;
  float endShownAt_ = -1.0f;
};

}  // namespace cranked
