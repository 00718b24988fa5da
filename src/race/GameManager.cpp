#include "race/GameManager.h"

#include "bicycle/BicycleController.h"
#include "platform/core/Transform.h"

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

}  // namespace cranked
