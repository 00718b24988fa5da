/*
 * Builds a small race around a bicycle and rides it frame by frame. The constructor places the
 * track first, then the manager and the HUD objects, then the bicycle, and finally attaches the
 * autopilot and runs one frame. RideToFinish advances that same world, turning the bicycle's
 * position into a distance along the track and comparing it with the finish marker. The fall count
 * carries over between calls.
 */
#include "support/RideFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Autopilot.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/TrackPath.h"

namespace cranked::test {

using platform::GameObject;

RideFixture::RideFixture(const platform::Template& track, int bike, int rider, std::uint64_t seed)
    : tw_(seed) {
  GameObject& placed = tw_->Instantiate(track);
  path_ = placed.GetComponent<TrackPath>();
  // With several finish markers the last one counts; with none, finish_ stays 0.
  for (const auto& m : path_->markers) {
    if (m.kind == TrackPath::Marker::Kind::Finish) finish_ = m.distance;
  }

  GameObject& gm = GameObject::Create("GameManager");
  GameManager& manager = gm.AddComponent<GameManager>();
  GameObject& spawn = GameObject::Create("_CycleSpawnPoint");
  manager._CycleSpawnPoint = &spawn.transform();
  GameObject& hudObject = GameObject::Create("HUD");
  GameUIManager& hud = hudObject.AddComponent<GameUIManager>();
  hud.ControlButtons = &GameObject::Create("ControlButtons", &hudObject.transform());
  // Loops over the addresses of the HUD's own pointers, so the same code can create an inactive
  // panel and store it in the right field.
  for (auto* panel : {&hud._respawnGlow, &hud.FreeReSpawnPanel, &hud.WatchAdToSpawnPanel}) {
    GameObject& g = GameObject::Create("Panel", &hudObject.transform());
    g.SetActive(false);
    *panel = &g;
  }

  AppController::SelectedCharacter = rider;
  const auto bicycles = LoadBicycleTemplates(RiderTemplates());
  GameObject& root = tw_->Instantiate(bicycles.at(static_cast<std::size_t>(bike)), {0.0f, 0.05f, 0.0f},
                                      platform::kIdentityRotation);
  bike_ = root.GetComponent<BicycleController>();
  status_ = root.GetComponent<BicycleStatus>();
  manager._currentCycle = bike_.get();
  manager._cycleRigid = root.GetComponent<platform::Rigidbody>();
  Autopilot::AttachTo(tw_.world());
  tw_.Frame();
}

float RideFixture::progress() const {
  if (!bike_ || !path_) return 0.0f;
  const std::size_t i = path_->Nearest(bike_->transform().position());
  return path_->samples[i].distance;
}

bool RideFixture::RideToFinish(float limitSeconds) {
  const int frames = static_cast<int>(std::lround(limitSeconds / TestWorld::kFrameTime));
  bool wasThrown = false;
  float best = 0.0f;
  for (int i = 0; i < frames; ++i) {
    tw_.Frame();
    const bool thrown = status_ && status_->dislodged;
    // Counts the moment of being thrown, not the frames that follow: false, true, true, false,
    // true makes two falls.
    if (thrown && !wasThrown) ++falls_;
    wasThrown = thrown;
    // Keeps the furthest point reached, so being set back after a fall does not undo progress. It
    // is looked up on one frame in six.
    if (i % 6 == 0) best = std::max(best, progress());
    if (std::getenv("CRANKED_RIDE_TRACE") && i % 20 == 0) {
      const auto p = bike_->transform().position();
      const auto line = path_->WorldPosition(path_->samples[path_->Nearest(p)]);
      std::fprintf(stderr, "t=%.1f along=%.1f pos=(%.1f %.1f %.1f) off=%.2f v=%.1f thrown=%d\n",
                   i * TestWorld::kFrameTime, progress(), p.x, p.y, p.z, glm::length(p - line),
                   glm::length(bike_->rb->velocity()), thrown ? 1 : 0);
    }
    // Asks for a little more than the line itself: a finish at 100 needs progress above 102.
    if (best > finish_ + 2.0f) return true;
  }
  return false;
}

}  // namespace cranked::test
