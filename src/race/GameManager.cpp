#include "race/GameManager.h"

#include "bicycle/BicycleController.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "race/GameUIManager.h"

namespace cranked {

void GameManager::Awake() { instance = this; }

void GameManager::WaterTriggerFun() {
  if (_WaterSplashParticle && _currentCycle) {
    auto& t = _WaterSplashParticle->transform();
    t.SetPosition(_currentCycle->transform().position() + platform::Vector3(0.0f, -1.0f, 0.0f));
    t.SetRotation(platform::kIdentityRotation);
    _WaterSplashParticle->SetActive(true);
  }
  _isdidislodgedinWater = true;
  _performStunt = false;
}

void GameManager::RespawnPlayer() {
  if (GameUIManager* hud = GameUIManager::Instance.get()) {
    hud->AlreadyCalled = false;
    if (hud->ControlButtons) hud->ControlButtons->SetActive(true);
    if (hud->_respawnGlow) hud->_respawnGlow->SetActive(false);
    if (hud->FreeReSpawnPanel) hud->FreeReSpawnPanel->SetActive(false);
  }
  RespawnChances -= 1;
  platform::Log::Info("RespawnPlayer");
  if (_WaterSplashParticle) _WaterSplashParticle->SetActive(false);
  platform::Transform* to = _LastCheckPoint ? _LastCheckPoint.get() : _CycleSpawnPoint.get();
  if (to && _currentCycle) _currentCycle->transform().SetPositionAndRotation(to->position(), to->rotation());
  SetAngularvel();
}

namespace {
platform::Routine ReleaseAfterSettle(platform::Ref<platform::Rigidbody> body) {
  co_await platform::RealSeconds{0.1f};
  if (body) body->SetKinematic(false);
}
}  // namespace

void GameManager::SetAngularvel() {
  if (!_cycleRigid) return;
  _cycleRigid->SetKinematic(true);
  StartRoutine(ReleaseAfterSettle(_cycleRigid));
}

}  // namespace cranked
