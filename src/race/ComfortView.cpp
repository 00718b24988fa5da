/*
 * Turns two stored numbers into the chase camera's distance, height scale and vertical field of
 * view. Apply reads both through StoredChoice, which checks them, and writes the results to the
 * camera. The store functions only save and flush, so a camera already running keeps its values
 * until Apply is called on it.
 */
#include "race/ComfortView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/BicycleCamera.h"

namespace cranked {

namespace {
// The whole number stored under `key` when `valid` takes it, else `fallback`, put back in the
// store with one warning (a text or a fraction stored there counts as no choice either).
template <class Valid>
int StoredChoice(std::string_view key, int fallback, Valid valid) {
  using platform::PreferenceStore;
  // A key never stored is the normal case: it gives the fallback without a warning or a write.
  if (!PreferenceStore::HasKey(key)) return fallback;
  const int stored = PreferenceStore::ReadInt(key, fallback);
  // Reads twice with different fallbacks: a real whole number gives the same result both times,
  // while an unreadable value gives back 0 and then 1.
  const bool whole = PreferenceStore::ReadInt(key, 0) == PreferenceStore::ReadInt(key, 1);
  if (whole && valid(stored)) return stored;
  platform::Log::Warning("settings: stored \"" + std::string(key) + "\" " +
                         (whole ? std::to_string(stored) : std::string("(not a whole number)")) +
                         " is not one of its choices, using CLASSIC");
  PreferenceStore::WriteInt(key, fallback);
  return fallback;
}
}  // namespace

ComfortView::Framing ComfortView::FramingOf(Preset preset) {
  switch (preset) {
    case kNear:
      return {6.5f, 0.8f};
    case kFar:
      return {13.0f, 1.6f};
    case kClassic:
      break;
  }
  // Reached by kClassic and by any value outside the enum.
  return {9.0f, 1.0f};
}

float ComfortView::VerticalFov(int horizontal) {
  if (horizontal == kClassicFov) return kClassicVerticalFov;
  const float half = static_cast<float>(horizontal) * 0.5f * platform::kDeg2Rad;
  // The tangent of the half angle scales with the view's side, hence 9/16 on the tangent and not
  // on the angle. For 60: tan 30 is 0.577, times 9/16 is 0.325, whose arctangent is about 18,
  // doubled to 36.
  return 2.0f * std::atan(std::tan(half) * 9.0f / 16.0f) * platform::kRad2Deg;
}

std::string ComfortView::FovLabel(int horizontal) {
  return horizontal == kClassicFov ? "CLASSIC" : std::to_string(horizontal);
}

ComfortView::Preset ComfortView::StoredPreset() {
  // The range check is what makes the cast to Preset sound: only 0, 1 and 2 get through.
  return static_cast<Preset>(StoredChoice(keys::kComfortCamera, kClassic,
                                          [](int stored) { return stored >= 0 && stored < kPresets; }));
}

int ComfortView::StoredFov() {
  return StoredChoice(keys::kComfortFieldOfView, kClassicFov,
                      [](int stored) { return std::ranges::find(kFovChoices, stored) != kFovChoices.end(); });
}

void ComfortView::StorePreset(Preset preset) {
  platform::PreferenceStore::WriteInt(keys::kComfortCamera, preset);
  platform::PreferenceStore::Flush();
}

void ComfortView::StoreFov(int horizontal) {
  platform::PreferenceStore::WriteInt(keys::kComfortFieldOfView, horizontal);
  platform::PreferenceStore::Flush();
}

void ComfortView::Apply(BicycleCamera& camera) {
  const Framing framing = FramingOf(StoredPreset());
  camera.distance = framing.distance;
  camera.heightScale = framing.heightScale;
  camera.ridingFov = VerticalFov(StoredFov());
}

}  // namespace cranked
