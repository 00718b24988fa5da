#include "props/OffsetChanger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

void OffsetChanger::Start() { ThisBannerAd = gameObject().GetComponent<platform::MeshRenderer>(); }

void OffsetChanger::FixedUpdate() {
  if (_bStartRot) return;
  _bStartRot = true;
  if (sweepWaiting_) return;  // the routine of the last sweep runs this one
  StartRoutine(SweepCo());
}

void OffsetChanger::OnDisable() {
  // Switching the object off stops its routines; switching only this component off does not.
  if (!gameObject().ActiveInHierarchy()) sweepWaiting_ = false;
}

platform::Routine OffsetChanger::SweepCo() {
  while (true) {
    if (TimetoRot < 0.0f) {
      TimetoRot = 2.0f;
      _bStartRot = false;
      // The next sweep starts in the physics step where FixedUpdate asks for it again, as a
      // new routine would; carrying on with this one spares a new routine every sweep.
      sweepWaiting_ = true;
      do {
        co_await platform::NextFixedStep{};
      } while (!_bStartRot);
      sweepWaiting_ = false;
      continue;
    }
    TimetoRot -= platform::Time::deltaTime();
    platform::Material* banner =
        ThisBannerAd && MatsList >= 0 ? ThisBannerAd->material(static_cast<std::size_t>(MatsList)) : nullptr;
    if (banner) banner->SetTextureOffset({TimetoRot * scrollSpeed, 0.0f});
    co_await platform::EndOfFrame{};
  }
}

}  // namespace cranked
