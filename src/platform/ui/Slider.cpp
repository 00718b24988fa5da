/*
 * Pointer presses, drags and nudges each become a candidate value that goes through SetValue,
 * which constrains it and runs the callbacks only if the stored value differs. The range may run
 * backwards, with minValue above maxValue, and the fraction, pointer mapping and step direction
 * all follow it.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

float Slider::Constrain(float v) const {
  // std::clamp needs its bounds in order, so a reversed range is sorted first. NaN or infinity
  // becomes the lower bound.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

void Slider::SetValue(float v) {
  const float next = Constrain(v);
  if (next == value_) return;
  value_ = next;
  // Iterates over a copy, so a callback that adds or removes listeners cannot invalidate the loop.
  const auto callbacks = onValueChanged;
  for (const auto& f : callbacks) f(value_);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range == 0.0f ? 0.0f : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetFromPointer(const PointerData& data) {
  if (!interactable) return;
  const auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  const UiRect r = UiSystem::Of(gameObject().world()).ReferenceRect(*rt);
  const float t = r.width() > 0.0f ? std::clamp((data.position.x - r.min.x) / r.width(), 0.0f, 1.0f) : 0.0f;
  SetValue(minValue + (maxValue - minValue) * t);
}

bool Slider::Nudge(int direction) {
  if (!interactable || direction == 0) return false;
  const float step = wholeNumbers ? 1.0f : std::abs(maxValue - minValue) / 20.0f;
  // On a range from 10 to 0, a step right gives -1 * 1 = -1, so the handle still moves right.
  const float sign = (maxValue >= minValue ? 1.0f : -1.0f) * (direction > 0 ? 1.0f : -1.0f);
  SetValue(value_ + sign * std::max(step, wholeNumbers ? 1.0f : 0.0f));
  return true;
}

void Slider::OnPointerDown(const PointerData& data) { SetFromPointer(data); }
void Slider::OnPointerDrag(const PointerData& data) { SetFromPointer(data); }

}  // namespace platform
