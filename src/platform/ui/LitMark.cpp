/*
 * Switches the mark only on a change; an unset `image` or `lit` hides it.
 */
#include "platform/ui/LitMark.h"

namespace platform {

void LitMark::Refresh() {
  if (!mark) return;
  const bool on = image && lit && image->sprite == lit;
  if (mark->ActiveSelf() != on) mark->SetActive(on);
}

}  // namespace platform
