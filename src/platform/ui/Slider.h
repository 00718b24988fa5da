#pragma once
#include <functional>
#include <vector>

#include "platform/math/Types.h"
#include "platform/ui/Palette.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

// A horizontal value picker: pressing or dragging sets the value from the pointer's place
// along the widget. The value always lies in [minValue, maxValue] (whole numbers when
// asked); onValueChanged runs when it changes.
class Slider : public PointerTarget {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Color trackColor = Color::Hex(0x0B1426, 0.9f);
  Color fillColor = palette::kOrange;
  Color handleColor = Color::White();
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  // Without onValueChanged (restoring saved settings).
  void SetValueWithoutNotify(float v);
  // The value as a fraction of the range, [0, 1].
  float normalizedValue() const;

  bool AcceptsFocus() const override { return focusable && interactable && isActiveAndEnabled(); }
  // Left and right step the value by a twentieth of the range (one for whole numbers).
  bool Nudge(int direction) override;

 protected:
  void OnPointerDown(const PointerData& data) override;
  void OnPointerDrag(const PointerData& data) override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(const PointerData& data);
  float value_ = 0.0f;
};

}  // namespace platform
