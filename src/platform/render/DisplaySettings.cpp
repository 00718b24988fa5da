/*
 * Loads the two switches and the frame cap from the world's preference store in the constructor
 * and serves them from memory afterwards. Each choice's setter updates the member, writes its key
 * and flushes. The window rectangle has no member, so it is read from the store whenever it is
 * asked for.
 */
#include "platform/render/DisplaySettings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceFile.h"

namespace platform {

namespace {

// A stored switch: 0 or 1, else the default, stored so, with one warning line.
bool ReadSwitch(PreferenceFile& store, std::string_view key, bool fallback) {
  const int stored = store.ReadInt(key, fallback ? 1 : 0);
  if (stored == 0 || stored == 1) return stored == 1;
  Log::Warning("display: stored \"" + std::string(key) + "\" " + std::to_string(stored) +
               " is not 0 or 1, using " + std::to_string(fallback ? 1 : 0));
  // Overwriting the bad value means a later read finds a valid one and does not warn again.
  store.WriteInt(key, fallback ? 1 : 0);
  return fallback;
}

}  // namespace

DisplaySettings::DisplaySettings(World& world) : world_(&world) {
  PreferenceFile& store = PreferenceFile::Of(world);
  fullscreen_ = ReadSwitch(store, kFullscreenKey, false);
  vsync_ = ReadSwitch(store, kVsyncKey, true);
  const int stored = store.ReadInt(kFrameCapKey, kDefaultFrameCap);
  frameCap_ = ValidFrameCap(stored);
  if (frameCap_ != stored) {
    Log::Warning("display: stored \"" + std::string(kFrameCapKey) + "\" " + std::to_string(stored) +
                 " is not 30, 60, 120, 144 or 0 (no cap), using " + std::to_string(frameCap_));
    store.WriteInt(kFrameCapKey, frameCap_);
  }
  // The clock keeps its own copy of the cap, so it has to be set here as well as in SetFrameCap.
  world.clock().targetFrameRate = frameCap_;
}

DisplaySettings& DisplaySettings::Of(World& world) {
  if (auto* s = world.GetSystem<DisplaySettings>()) return *s;
  return world.AddSystem<DisplaySettings>(world);
}

// Among the caps above 0 the smallest gap wins: 100 is 40 from 60 and 20 from 120, so it becomes
// 120. On a tie the earlier entry stays, so 90 becomes 60.
int DisplaySettings::ValidFrameCap(int fps) {
  if (std::find(kFrameCaps.begin(), kFrameCaps.end(), fps) != kFrameCaps.end()) return fps;
  if (fps < 0) return kDefaultFrameCap;
  int best = kDefaultFrameCap;
  long long bestGap = -1;
  for (const int cap : kFrameCaps) {
    // 0 stands for no cap and must not count as a near value: 10 is closer to 0 than to 30, and
    // would otherwise lift the limit altogether.
    if (cap <= 0) continue;
    const long long gap = std::llabs(static_cast<long long>(cap) - fps);
    if (bestGap < 0 || gap < bestGap) {
      best = cap;
      bestGap = gap;
    }
  }
  return best;
}

void DisplaySettings::SetFullscreen(bool on) {
  fullscreen_ = on;
  PreferenceFile& store = PreferenceFile::Of(*world_);
  store.WriteInt(kFullscreenKey, on ? 1 : 0);
  store.Flush();
}

void DisplaySettings::SetVsync(bool on) {
  vsync_ = on;
  PreferenceFile& store = PreferenceFile::Of(*world_);
  store.WriteInt(kVsyncKey, on ? 1 : 0);
  store.Flush();
}

void DisplaySettings::SetFrameCap(int fps) {
  frameCap_ = ValidFrameCap(fps);
  world_->clock().targetFrameRate = frameCap_;
  PreferenceFile& store = PreferenceFile::Of(*world_);
  store.WriteInt(kFrameCapKey, frameCap_);
  store.Flush();
}

std::optional<ScreenRect> DisplaySettings::storedWindow() const {
  const PreferenceFile& store = PreferenceFile::Of(*world_);
  for (const std::string_view key : {kWindowXKey, kWindowYKey, kWindowWidthKey, kWindowHeightKey})
    if (!store.HasKey(key)) return std::nullopt;
  return ScreenRect{store.ReadInt(kWindowXKey), store.ReadInt(kWindowYKey), store.ReadInt(kWindowWidthKey),
                    store.ReadInt(kWindowHeightKey)};
}

void DisplaySettings::StoreWindow(const ScreenRect& rect) {
  PreferenceFile& store = PreferenceFile::Of(*world_);
  // An unchanged rectangle is not written again. If a key is absent, storedWindow() is empty and
  // never equals rect, so all four are written.
  if (storedWindow() == rect) return;
  store.WriteInt(kWindowXKey, rect.x);
  store.WriteInt(kWindowYKey, rect.y);
  store.WriteInt(kWindowWidthKey, rect.width);
  store.WriteInt(kWindowHeightKey, rect.height);
}

}  // namespace platform
