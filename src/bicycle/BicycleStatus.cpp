/*
 * Collisions are judged in the physics callbacks, but the rider is taken off in Update. Hits that
 * are hard enough, and ThrowRider, end in Throw, which raises `dislodged` and opens the respawn
 * flow; Update compares `dislodged` and `onBike` with last frame's copies and acts on the frame
 * they change. Clearing `dislodged` from outside therefore undoes the throw on the next Update.
 * The stand is a routine spread over frames, which hands over control and the body's constraints
 * once the pose is reached.
 */
#include "bicycle/BicycleStatus.h"

#include <algorithm>
#include <cmath>

#include "bicycle/BicycleController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "race/DriverController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/SectionPractice.h"
#include "rider/CyclistAnimController.h"

namespace cranked {

using platform::Vector3;

namespace {

// The switched-off state has a second reader: OnWheelCollisionEnter drops hits from a disabled
// collider, so the wheels of a thrown bicycle cannot throw the rider again. A missing wheel or
// collider is skipped.
void SetWheelColliders(BicycleController& bike, bool on) {
  for (auto* wheel : {bike.fPhysicsWheel.get(), bike.rPhysicsWheel.get()}) {
    if (!wheel) continue;
    if (auto* c = wheel->GetComponent<platform::Collider>()) c->SetEnabled(on);
  }
}

}  // namespace

void BicycleStatus::Start() {
  // The ragdoll comes with the selected character: the rider the trigger handler seated
  // from DriversPrefab[SelectedCharacter] carries it.
  if (_driverController && _driverController->seatedRider) {
    if (auto* anim = _driverController->seatedRider->GetComponentInChildren<CyclistAnimController>(true))
      ragdollPrefab = anim->_CyclistRagdoll;
  }
  // Either component may be absent; the later uses test for null.
  bicycleController = gameObject().GetComponent<BicycleController>();
  rb = gameObject().GetComponent<platform::Rigidbody>();
  StartRoutine(BikeStand(onBike ? 1 : 0));
}

float BicycleStatus::ImpactSpeed(Vector3 relativeVelocity, Vector3 normal, bool wheel) {
  // A negative product means the parties are already moving apart, which counts as 0.
  const float closing = std::max(glm::dot(relativeVelocity, normal), 0.0f);
  if (!wheel) return closing;
  // Dropping a forward z is what leaves out nose-up tilts. A normal (0, 0.6, -0.8) is kept whole
  // and tilts acos 0.6, about 53 degrees, so the hit counts; (0, 0.6, 0.8) becomes (0, 0.6, 0),
  // tilt 0, and the hit gives 0.
  Vector3 n(normal.x, normal.y, std::min(normal.z, 0.0f));
  const float len = glm::length(n);
  // A normal pointing straight ahead has no length left after that, and dividing by it would fail.
  if (len < 1e-6f) return 0.0f;
  // Rounding can carry the ratio just past 1, where acos gives NaN.
  const float tilt = std::acos(std::clamp(n.y / len, -1.0f, 1.0f)) * platform::kRad2Deg;
  return tilt >= kWheelImpactTilt ? closing : 0.0f;
}

void BicycleStatus::OnCollisionEnter(const platform::Collision& collision) { Judge(collision, false); }

void BicycleStatus::OnWheelCollisionEnter(const platform::Collision& collision) {
  // A wheel's collider is off while the rider is thrown.
  if (collision.thisCollider && !collision.thisCollider->enabled()) return;
  Judge(collision, true);
}

void BicycleStatus::Judge(const platform::Collision& collision, bool wheel) {
  const platform::Transform& t = transform();
  // Judged at the first contact point; a collision reported without contact points counts
  // at its whole relative speed. (A sphere wheel's spin moves its tread across the normal,
  // never along it, so the closing speed is its centre's.)
  float v = glm::length(collision.relativeVelocity);
  if (collision.contactCount() > 0) {
    if (wheel && stuntJump_) return;
    // Both vectors are turned into the frame's axes, because the tilt is measured from the frame's
    // up, not the world's.
    v = ImpactSpeed(t.InverseTransformDirection(collision.relativeVelocity),
                    t.InverseTransformDirection(collision.GetContact(0).normal), wheel);
  }
  // The general threshold is tried first, so the hurdle one matters for hits at or below it.
  if (v > impactThreshold && ragdollPrefab) {
    Throw(true);
  } else if (v > HurdleimpactThreshold && ragdollPrefab && collision.gameObject &&
             collision.gameObject->CompareTag("Hurdle")) {
    Throw(false);
  }
}

void BicycleStatus::ThrowRider() {
  if (ragdollPrefab) Throw(false);
}

void BicycleStatus::Throw(bool logPanel) {
  // Set before the early returns below, so the ragdoll swap follows even in practice or without a
  // manager or HUD.
  dislodged = true;
  if (_driverController) _driverController->PlayHurtSound();
  if (SectionPractice* practice = SectionPractice::Running()) {
    practice->Fell();  // no prompt, no chance used: the section starts again
    return;
  }
  const GameManager* gm = GameManager::instance.get();
  GameUIManager* hud = GameUIManager::Instance.get();
  if (!gm || !hud) return;
  const std::int32_t c = gm->RespawnChances;
  // Zero chances leads to the ad panel; one or more to the ordinary panel, unless `AlreadyCalled`
  // is still set; a negative count to neither.
  if (c == 0) {
    hud->ShowRespawnAdPanel();
  } else if (c >= 1 && !hud->AlreadyCalled) {
    hud->AlreadyCalled = true;
    hud->ShowRespawnPanel();
    if (logPanel) platform::Log::Info("RespawnPanelCalledmain");
  }
}

void BicycleStatus::Update() {
  if (dislodged != prevDislodged && bicycleController && rb) {
    BicycleController& bike = *bicycleController;
    if (dislodged) {
      SetWheelColliders(bike, false);
      // Without the rider the mass sits at the box's centre; the riding offset is put back on
      // recovery.
      if (auto* box = gameObject().GetComponent<platform::BoxCollider>()) rb->SetCenterOfMass(box->center());
      bike.SetEnabled(false);
      if (inactiveColliders) inactiveColliders->SetActive(true);
      if (ragdollPrefab) {
        const GameManager* gm = GameManager::instance.get();
        // Position comes from the current cycle when there is one, rotation from this object.
        const platform::Transform& at =
            gm && gm->_currentCycle ? gm->_currentCycle->transform() : transform();
        platform::GameObject& ragdoll =
            gameObject().world().Instantiate(ragdollPrefab, at.position(), transform().rotation());
        instantiatedRagdoll = &ragdoll;
        // Its root body: on the root itself, else the top-most body of its bones.
        if (auto* body = ragdoll.GetComponentInChildren<platform::Rigidbody>()) {
          body->SetVelocity(rb->velocity());
          body->SetAngularVelocity(rb->angularVelocity());
        }
      }
    } else {
      SetWheelColliders(bike, true);
      bike.SetEnabled(true);
      rb->SetCenterOfMass(bike.centerOfMassOffset);
      if (inactiveColliders) inactiveColliders->SetActive(false);
      if (instantiatedRagdoll) platform::GameObject::Destroy(*instantiatedRagdoll);
    }
  }
  prevDislodged = dislodged;
  if (bicycleController) {
    // The flag outlasts stunt mode until an Update finds the bicycle on the ground, so wheel hits
    // reported before then are still excused.
    if (bicycleController->stuntMode)
      stuntJump_ = true;
    else if (!bicycleController->isAirborne)
      stuntJump_ = false;
  }
  if (onBike != prevOnBike) StartRoutine(BikeStand(onBike && !dislodged ? 1 : 0));
  prevOnBike = onBike;
}

// `t` and `l` grow by 5 a second, so each loop takes about a fifth of a second, and at least one
// frame.
platform::Routine BicycleStatus::BikeStand(int instruction) {
  float t = 0.0f, l = 0.0f;
  platform::Transform& tr = transform();
  if (instruction == 1) {
    do {
      t += 5.0f * platform::Time::deltaTime();
      const Vector3 e = platform::eul(tr.rotation());
      // Each step blends from the current rotation, not the starting one, and aims at the same
      // heading and pitch with no roll.
      tr.SetRotation(platform::Nlerp(tr.rotation(), platform::rot(e.x, e.y, 0.0f), t));
      co_await platform::NextFrame{};
    } while (t <= 1.0f);
    // Control comes back after the standing-up loop, and the freeze left by parking is lifted with
    // it.
    if (bicycleController) bicycleController->SetEnabled(true);
    if (rb) rb->SetConstraints(platform::RigidbodyConstraints::None);
  } else if (instruction == 0) {
    do {
      t += 5.0f * platform::Time::deltaTime();
      // The controller stays on until the steer axis has run to about -1, and is then switched
      // off.
      if (bicycleController) bicycleController->customSteerAxis = -t;
      co_await platform::NextFrame{};
    } while (t <= 1.0f);
    if (bicycleController) bicycleController->SetEnabled(false);
    co_await platform::Seconds{1.0f};
    do {
      l += 5.0f * platform::Time::deltaTime();
      const Vector3 e = platform::eul(tr.rotation());
      tr.SetRotation(platform::rot(e.x, e.y, 5.0f * l));
      co_await platform::NextFrame{};
    } while (l <= 1.0f);
    const Vector3 e = platform::eul(tr.rotation());
    // The last step can overshoot: `l` at 1.05 rolls 5.25 degrees. The exact 5 is set before the
    // body is frozen in that pose.
    tr.SetRotation(platform::rot(e.x, e.y, 5.0f));
    if (rb) rb->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
  }
}

}  // namespace cranked
