/*
 * Sets up a ride and turns short test calls into platform input, simulated frames and readings
 * from the bicycle's rigidbody and transform. Input calls only change state; nothing moves until
 * frames are run. The constructor's order matters, since the options hook in at different points:
 * before the bicycle exists, on its record, and on the built controller ahead of its first frame.
 */
#include "support/BikeFixture.h"

#include <cmath>

#include "bicycle/MobileButtonHandler.h"
#include "content/loaders/DataPaths.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Math.h"
#include "race/GameManager.h"

namespace cranked::test {

const std::vector<BicycleDef>& ShippedBicycles() {
  // Loaded on the first call and shared by later ones, so the returned reference stays valid.
  static const std::vector<BicycleDef> bikes = LoadBicycles(DataFile("bicycles.json"));
  return bikes;
}

BikeFixture::BikeFixture(BikeOptions o) : tw_(o.seed) {
  track_ = BikeTestTrack::Build();
  tw_.Frames(o.framesBeforeSpawn);
  for (const std::string& name : o.buttons) {
    platform::GameObject& g = platform::GameObject::Create(name);
    g.AddComponent<MobileButtonHandler>().direction = 1;
  }
  // A copy of the shared record, so `tune` changes this fixture's bicycle and not the ones built
  // after it.
  def_ = ShippedBicycles().at(static_cast<std::size_t>(o.bike));
  if (o.tune) o.tune(def_);
  std::vector<platform::Template> riders;
  if (o.rider) riders = RiderTemplates();
  platform::GameObject& root =
      world().Instantiate(BicycleTemplate(def_, riders), o.spawn, platform::rot(0.0f, o.yaw, 0.0f));
  bike_ = root.GetComponent<BicycleController>();
  status_ = root.GetComponent<BicycleStatus>();
  driver_ = root.GetComponent<DriverController>();
  body_ = root.GetComponent<platform::Rigidbody>();
  track_.gameManager->_currentCycle = bike_;
  track_.gameManager->_cycleRigid = body_;
  probe_ = &root.AddComponent<StepProbe>();
  // The high order is what places the probe behind the bicycle's own scripts within a fixed step.
  probe_->SetExecutionOrder(1000);
  if (o.setUp) o.setUp(*bike_);
  tw_.Frame();  // the bicycle's first frame: Start, input
}

MobileButtonHandler* BikeFixture::Button(const std::string& name) {
  platform::GameObject* g = platform::GameObject::Find(name);
  return g ? g->GetComponent<MobileButtonHandler>() : nullptr;
}

void BikeFixture::Key(platform::Key key, bool down) { platform::InputSystem::Of(world()).SetKey(key, down); }

void BikeFixture::Axis(const char* axis, float value) {
  platform::InputSystem::Of(world()).SetAxisOverride(axis, value);
}

void BikeFixture::Script(const std::string& json) {
  platform::ScriptedInput::Parse(json, "ride script")->AttachTo(world());
}

bool BikeFixture::RunUntil(const std::function<bool()>& done, float limit) {
  // Rounded, because a quotient a hair under a whole number would lose a frame if it were
  // truncated.
  const int frames = static_cast<int>(std::lround(limit / TestWorld::kFrameTime));
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    tw_.Frame();
  }
  // The condition is tested before each frame and once more after the last, so one that already
  // holds costs no frames and one met by the final frame still counts.
  return done();
}

void BikeFixture::Probe(std::function<void()> probe) { probe_->probe = std::move(probe); }

// The projection onto the bicycle's forward: negative when rolling backwards, and unaffected by
// sideways sliding.
float BikeFixture::ForwardSpeed() { return glm::dot(body_->velocity(), bike_->transform().forward()); }

platform::Vector3 BikeFixture::Position() { return bike_->transform().position(); }

float BikeFixture::Heading() { return platform::eul(bike_->transform().rotation()).y; }

float BikeFixture::Roll() {
  // Folds the angle around zero, so 350 degrees reads as -10.
  return platform::DeltaAngle(0.0f, platform::eul(bike_->transform().rotation()).z);
}

float BikeFixture::Pitch() {
  return platform::DeltaAngle(0.0f, platform::eul(bike_->transform().rotation()).x);
}

void BikeFixture::Place(platform::Vector3 p, float yaw, float speed) {
  platform::Transform& t = bike_->transform();
  t.SetPositionAndRotation(p, platform::rot(0.0f, yaw, 0.0f));
  // Read after the new rotation is set, so the velocity follows the new yaw and not the old one.
  const platform::Vector3 v = t.forward() * speed;
  // This loop clears spin, so the wheels' own spin has to be set after it.
  for (platform::Rigidbody* b : bike_->gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
    b->SetVelocity(v);
    b->SetAngularVelocity(platform::Vector3(0.0f));
  }
  // Rolling without slipping needs speed divided by radius: 7 m/s on a 0.35 m wheel is 20 rad/s
  // about the right axis.
  const platform::Vector3 spin = t.right() * (speed / def_.rear.radius);
  frontWheel().SetVelocity(v);
  frontWheel().SetAngularVelocity(spin);
  rearWheel().SetVelocity(v);
  rearWheel().SetAngularVelocity(spin);
}

}  // namespace cranked::test
