#include "rider/CyclistAnimController.h"

#include <cmath>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Rig.h"
#include "platform/anim/RigConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchInput.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "race/GameManager.h"
#include "race/SectionPractice.h"

namespace cranked {

namespace {
constexpr float kReturnLockOut = 1.5f;  // s
}

void CyclistAnimController::SetConstraintWeight(const platform::Ref<platform::GameObject>& holder,
                                                float w) const {
  if (!holder) return;
  if (auto* c = holder->GetComponent<platform::RigConstraint>()) c->SetWeight(w);
}

float CyclistAnimController::ConstraintWeight(const platform::Ref<platform::GameObject>& holder) const {
  if (!holder) return 0.0f;
  auto* c = holder->GetComponent<platform::RigConstraint>();
  return c ? c->weight() : 0.0f;
}

bool CyclistAnimController::ButtonHeld(const char* name) const {
  // Only a ride's rider takes orders: a rider on show (the menu's stand, where a name is
  // typed) keeps its seat whatever keys are pressed.
  if (!GameManager::instance) return false;
  return platform::TouchInput::GetButton(name);
}

float CyclistAnimController::ForwardSpeed() const {
  const BicycleController* b = bicycleController.get();
  if (!b || !b->rb) return 0.0f;
  return b->transform().InverseTransformDirection(b->rb->velocity()).z;
}

void CyclistAnimController::Start() {
  platform::World& world = gameObject().world();
  bicycleController = world.FindObjectOfType<BicycleController>();
  bicycleStatus = world.FindObjectOfType<BicycleStatus>();
  if (hipIK && hipIK->transform().parent()) {
    rig = hipIK->transform().parent()->gameObject().GetComponent<platform::Rig>();
  }
  // Without a bicycle status (a character shown on its own) the rider counts as seated.
  onOffBike = bicycleStatus ? bicycleStatus->onBike : true;
  const bool onBike = onOffBike;
  if (cyclist) cyclist->SetActive(onBike);
  if (externalCharacter) externalCharacter->SetActive(!onBike);
  anim = gameObject().GetComponent<platform::Animator>();
  SetConstraintWeight(leftFootIK, 0.0f);
  SetConstraintWeight(chestIK, 0.0f);
  SetConstraintWeight(hipIK, 0.0f);
  SetConstraintWeight(headIK, 0.0f);
}

void CyclistAnimController::PlaceExternalCharacter() {
  platform::Transform& t = transform();
  externalCharacter->transform().SetPosition(cyclist->transform().root().position() - 0.5f * t.right() +
                                             0.1f * t.forward());
}

void CyclistAnimController::Update() {
  // Getting off and on: the Return control at a standstill, once per lock-out (not in
  // section practice, which is ridden from end to end and gives the ride back seated).
  if (cyclist && externalCharacter && !SectionPractice::Running()) {
    if (ButtonHeld("Return") && ForwardSpeed() <= 0.1f && waitTime == 0.0f) {
      waitTime = kReturnLockOut;
      PlaceExternalCharacter();
      bool& onBike = bicycleStatus ? bicycleStatus->onBike : onOffBike;
      onBike = !onBike;
      if (onBike) {
        if (anim) anim->Play(prevLocalPosX < 0.0f ? "OnBike" : "OnBikeFlipped");
        StartRoutine(AdjustRigWeight(0));
      } else {
        if (anim) anim->Play("OffBike");
        StartRoutine(AdjustRigWeight(1));
      }
    }
    prevLocalPosX = externalCharacter->transform().localPosition().x;
  }

  // Lock-out: runs down to exactly 0.
  waitTime = platform::Clamp(waitTime - platform::Time::deltaTime(), 0.0f, kReturnLockOut);

  // Animator parameters: the forward speed and whether the bicycle is in the air.
  speed = ForwardSpeed();
  isAirborne = bicycleController && bicycleController->isAirborne;
  if (anim) {
    anim->SetFloat("Speed", speed);
    anim->SetBool("isAirborne", isAirborne);
  }

  // Thrown rider: stays hidden until "Respawn" with a chance left, one respawn a press.
  const bool respawnHeld = ButtonHeld("Respawn");
  if (!respawnHeld) respawnPressSpent_ = false;
  if (bicycleStatus && bicycleStatus->dislodged) {
    if (cyclist) cyclist->SetActive(false);
    GameManager* gm = GameManager::instance.get();
    if (respawnHeld && !respawnPressSpent_ && gm && gm->RespawnChances >= 1) {
      respawnPressSpent_ = true;
      if (cyclist) cyclist->SetActive(true);
      bicycleStatus->dislodged = false;
      gm->_isdidislodgedinWater = false;
      gm->RespawnPlayer();
    }
    return;
  }

  // In the air or off the bicycle: nothing more.
  if (isAirborne || (bicycleStatus && !bicycleStatus->onBike)) return;

  // Foot IK: follows the idle clips starting and stopping.
  if (!anim) return;
  const std::string_view clip = anim->GetCurrentClipName();
  if (clip.empty()) return;
  clipInfoCurrent.assign(clip);
  if (clipInfoCurrent == "IdleToStart" && clipInfoLast == "Idle") StartRoutine(LeftFootIK(0));
  if (clipInfoCurrent == "Idle" && clipInfoLast == "IdleToStart") StartRoutine(LeftFootIK(1));
  if (clipInfoCurrent == "Idle" && clipInfoLast == "Reverse") StartRoutine(LeftFootIdleIK(0));
  if (clipInfoCurrent == "Reverse" && clipInfoLast == "Idle") StartRoutine(LeftFootIdleIK(1));
  clipInfoLast = clipInfoCurrent;
}

// The foot ramps advance by the fixed step once per frame, so they last about 50 frames
// at a 50 Hz physics step whatever the frame rate.
platform::Routine CyclistAnimController::LeftFootIK(int offset) {
  float t = 0.0f;
  while (true) {
    t += platform::Time::fixedDeltaTime();
    SetConstraintWeight(leftFootIK, platform::Lerp(-0.05f, 1.05f, std::fabs(static_cast<float>(offset) - t)));
    SetConstraintWeight(leftFootIdleIK, 1.0f - ConstraintWeight(leftFootIK));
    co_await platform::NextFrame{};
    if (t > 1.0f) break;
  }
}

platform::Routine CyclistAnimController::LeftFootIdleIK(int offset) {
  float t = 0.0f;
  while (true) {
    t += platform::Time::fixedDeltaTime();
    SetConstraintWeight(leftFootIdleIK,
                        platform::Lerp(-0.05f, 1.05f, std::fabs(static_cast<float>(offset) - t)));
    co_await platform::NextFrame{};
    if (t > 1.0f) break;
  }
}

platform::Routine CyclistAnimController::AdjustRigWeight(int offset) {
  StartRoutine(LeftFootIK(1));
  if (offset == 0) {
    if (cyclist) cyclist->SetActive(true);
    if (externalCharacter) externalCharacter->SetActive(false);
  }
  float t = 0.0f;
  while (true) {
    t += platform::Time::deltaTime();
    if (rig) rig->SetWeight(platform::Lerp(-0.05f, 1.05f, std::fabs(static_cast<float>(offset) - t)));
    co_await platform::NextFrame{};
    if (t > 1.0f) break;
  }
  if (offset == 1) {
    co_await platform::Seconds{0.2f};
    if (cyclist) cyclist->SetActive(false);
    if (externalCharacter && cyclist) {
      externalCharacter->SetActive(true);
      PlaceExternalCharacter();
      platform::Transform& ext = externalCharacter->transform();
      const platform::Vector3 own = platform::eul(ext.rotation());
      const float rootYaw = platform::eul(cyclist->transform().root().rotation()).y;
      ext.SetRotation(platform::rot(own.x, rootYaw + 80.0f, own.z));
    }
  }
}

}  // namespace cranked
