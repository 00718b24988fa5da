#pragma once
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image;

// A pressable widget. A press (pointer or shortcut key) while `interactable` darkens its
// image; lifting over the button clicks it (the onClick callbacks, in the order added) and
// gives a short pop. A non-interactable button still takes the pointer (nothing beneath it
// is pressed) but never clicks and shows the disabled tint.
class Button final : public PointerTarget {
 public:
  using Callback = std::function<void()>;

  bool interactable = true;
  // Tints multiplied into the image's colour.
  Color normalColor = Color::White();
  Color pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
  Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
  // The image the tints and swaps apply to; the Image on this object when empty.
  Ref<Image> targetImage;

  // Escape and pad B click this button: the back or close button of its panel. The
  // topmost one a pointer could reach is the one clicked.
  bool cancel = false;
  // Keyboard and pad focus starts here when its screen or panel comes up.
  bool primary = false;

  std::vector<Callback> onClick;
  std::vector<Callback> onPointerDown;
  std::vector<Callback> onPointerUp;
  void AddListener(Callback callback) { onClick.push_back(std::move(callback)); }
  void RemoveAllListeners() { onClick.clear(); }

  // Shows another picture on the button's image (sound on/off, locked/unlocked).
  void SetSprite(SpriteRef sprite);
  Image* image() const;
  // The tint for the current state, and the release pop's scale (1 at rest).
  Color currentTint() const;
  float currentScale() const;
  bool pressed() const { return held() && interactable; }
  // Clicks as a lifted press would (scripted input and keyboard navigation).
  void Click();

  bool AcceptsFocus() const override { return focusable && interactable && isActiveAndEnabled(); }
  void Submit() override { Click(); }

 protected:
  void Update() override;
  void OnPointerDown(const PointerData& data) override;
  void OnPointerUp(const PointerData& data, bool inside) override;

 private:
  float popTime_ = -1.0f;  // seconds since the last click's pop started; < 0 when idle
};

}  // namespace platform
