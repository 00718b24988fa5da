#include "platform/ui/PointerTarget.h"

namespace platform {

void PointerTarget::PressBy(const PointerData& data) {
  ++holders_;
  OnPointerDown(data);
}

void PointerTarget::DragBy(const PointerData& data) {
  if (holders_ > 0) OnPointerDrag(data);
}

void PointerTarget::ReleaseBy(const PointerData& data, bool inside) {
  if (holders_ == 0) return;
  --holders_;
  OnPointerUp(data, inside);
}

void PointerTarget::OnDisable() {
  if (holders_ == 0) return;
  holders_ = 0;
  OnPointerCancel();
}

}  // namespace platform
