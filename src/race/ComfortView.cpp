#include "race/ComfortView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/BicycleCamera.h"

namespace cranked {

namespace {
void WarnReset(std::string_view key, int stored, const std::string& used) {
  platform::Log::Warning("settings: stored \"" + std::string(key) + "\" " + std::to_string(stored) +
                         " is not one of its choices, using " + used);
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
  return {9.0f, 1.0f};
}

float ComfortView::VerticalFov(int horizontal) {
  if (horizontal == kClassicFov) return kClassicVerticalFov;
  const float half = static_cast<float>(horizontal) * 0.5f * platform::kDeg2Rad;
  return 2.0f * std::atan(std::tan(half) * 9.0f / 16.0f) * platform::kRad2Deg;
}

std::string ComfortView::FovLabel(int horizontal) {
  return horizontal == kClassicFov ? "CLASSIC" : std::to_string(horizontal);
}

ComfortView::Preset ComfortView::StoredPreset() {
  const int stored = platform::PreferenceStore::ReadInt(keys::kComfortCamera, kClassic);
  if (stored >= 0 && stored < kPresets) return static_cast<Preset>(stored);
  WarnReset(keys::kComfortCamera, stored, "CLASSIC");
  platform::PreferenceStore::WriteInt(keys::kComfortCamera, kClassic);
  return kClassic;
}

int ComfortView::StoredFov() {
  const int stored = platform::PreferenceStore::ReadInt(keys::kComfortFieldOfView, kClassicFov);
  if (std::ranges::find(kFovChoices, stored) != kFovChoices.end()) return stored;
  WarnReset(keys::kComfortFieldOfView, stored, "CLASSIC");
  platform::PreferenceStore::WriteInt(keys::kComfortFieldOfView, kClassicFov);
  return kClassicFov;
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
