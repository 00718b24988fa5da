/*
 * Counts the pointers holding a widget and passes their events to the virtual handlers; enabling
 * registers it with the UI system, disabling unregisters it and drops its holders.
 */
#include "platform/ui/PointerTarget.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void PointerTarget::PressBy(const PointerData& data) {
  ++holders_;
  OnPointerDown(data);
}

void PointerTarget::DragBy(const PointerData& data) {
  if (holders_ > 0) OnPointerDrag(data);
}

void PointerTarget::ReleaseBy(const PointerData& data, bool inside) {
  // A release that arrives after OnDisable zeroed the count is ignored, keeping it from going
  // negative.
  if (holders_ == 0) return;
  --holders_;
  OnPointerUp(data, inside);
}

void PointerTarget::OnEnable() { UiSystem::Of(gameObject().world()).Register(*this); }

void PointerTarget::OnDisable() {
  if (auto* ui = gameObject().world().GetSystem<UiSystem>()) ui->Unregister(*this);
  if (holders_ == 0) return;
  holders_ = 0;
  OnPointerCancel();
}

}  // namespace platform
