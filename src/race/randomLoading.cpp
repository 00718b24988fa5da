/*
 * Swaps a random sprite into the image on each enable; an empty list logs a warning and leaves the
 * picture unchanged.
 */
#include "race/randomLoading.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace cranked {

void randomLoading::OnEnable() {
  if (!BgImg) return;
  if (BgSprites.empty()) {
    platform::Log::Warning("randomLoading has no BgSprites");
    return;
  }
  BgImg->sprite =
      BgSprites[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(BgSprites.size())))];
}

}  // namespace cranked
