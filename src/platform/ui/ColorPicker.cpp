/*
 * Stores a picked colour before telling the listeners, so color() already gives the new one inside
 * their callbacks.
 */
#include "platform/ui/ColorPicker.h"

namespace platform {

bool ColorPicker::Pick(Color c) {
  if (!canChange) return false;
  color_ = c;
  onColorChanged.Invoke(c);
  return true;
}

}  // namespace platform
