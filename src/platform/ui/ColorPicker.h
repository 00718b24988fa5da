#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/math/Types.h"

namespace platform {

// A colour picker: a set of colours the player picks from (the widgets that offer them call
// Pick). While `canChange` is off, picks are ignored: the shown colour and the listeners stay
// as they were.
class ColorPicker : public Behaviour {
 public:
  std::vector<Color> swatches;
  bool canChange = true;
  Event<Color> onColorChanged;

  Color color() const { return color_; }
  // Takes `c` when changes are allowed; returns whether it did.
  bool Pick(Color c);
  // The colour shown at the start, without telling anyone.
  void SetColorWithoutNotify(Color c) { color_ = c; }

 private:
  Color color_ = Color::White();
};

}  // namespace platform
