/*
 * Scrolls a banner's texture with a routine that counts TimetoRot down once per frame. FixedUpdate
 * starts the routine, and the routine clears _bStartRot when it ends so that a later FixedUpdate
 * starts the next.
 */
#include "props/OffsetChanger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

void OffsetChanger::Start() { ThisBannerAd = gameObject().GetComponent<platform::MeshRenderer>(); }

void OffsetChanger::FixedUpdate() {
  if (_bStartRot) return;
  // Without this flag each fixed step would add another routine counting the same TimetoRot down.
  _bStartRot = true;
  StartRoutine(SweepCo());
}

platform::Routine OffsetChanger::SweepCo() {
  while (true) {
    if (TimetoRot < 0.0f) {
      TimetoRot = 2.0f;
      _bStartRot = false;
      co_return;
    }
    TimetoRot -= platform::Time::deltaTime();
    platform::Material* banner =
        ThisBannerAd && MatsList >= 0 ? ThisBannerAd->material(static_cast<std::size_t>(MatsList)) : nullptr;
    if (banner) banner->SetTextureOffset({TimetoRot * scrollSpeed, 0.0f});
    co_await platform::EndOfFrame{};
  }
}

}  // namespace cranked
