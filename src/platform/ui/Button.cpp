#include "platform/ui/Button.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"

namespace platform {
namespace {
constexpr float kPopSeconds = 0.18f;
constexpr float kPopScale = 0.08f;  // peak growth of the release pop
}  // namespace

Image* Button::image() const {
  if (Image* i = targetImage.get()) return i;
  return gameObject().GetComponent<Image>();
}

void Button::SetSprite(SpriteRef sprite) {
  if (Image* i = image()) i->sprite = std::move(sprite);
}

Color Button::currentTint() const {
  if (!interactable) return disabledColor;
  return held() ? pressedColor : normalColor;
}

float Button::currentScale() const {
  if (popTime_ < 0.0f) return 1.0f;
  const float x = popTime_ / kPopSeconds;
  return 1.0f + kPopScale * std::sin(kPi * x);
}

void Button::Update() {
  if (popTime_ < 0.0f) return;
  popTime_ += Time::unscaledDeltaTime();
  if (popTime_ >= kPopSeconds) popTime_ = -1.0f;
}

void Button::OnPointerDown(const PointerData&) {
  if (!interactable) return;
  for (auto& f : std::vector<Callback>(onPointerDown)) f();
}

void Button::OnPointerUp(const PointerData&, bool inside) {
  if (!interactable) return;
  for (auto& f : std::vector<Callback>(onPointerUp)) f();
  // Another finger still holding the button keeps it down; the click comes on the last lift.
  if (inside && holders() == 0) Click();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  popTime_ = 0.0f;
  // A copy: a callback may add or clear listeners (or destroy the button's object).
  const std::vector<Callback> callbacks = onClick;
  for (const auto& f : callbacks) f();
}

}  // namespace platform
