/*
 * Writes a drawn frame to a PNG file named after the application and the local time, and tells the
 * player the outcome in a timed note. Take reads the pixels and passes them to Save; success and
 * failure alike end in ShowNote, which sets the text and deadline that the overlay and note() both
 * read. The overlay callback holds this object's address, so the constructor registers it and the
 * destructor removes it.
 */
#include "platform/render/Screenshots.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenshotFolder.h"
#include "platform/system/ApplicationInfo.h"
#include "platform/system/LocalClock.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// The saved game's folder: where the store lives, or the default one for an in-memory store.
std::filesystem::path PlayerFolder(World& world) {
  const std::filesystem::path& store = PreferenceFile::Of(world).path();
  return store.empty() ? PreferenceFile::DefaultDirectory(false) : store.parent_path();
}

// "~/Pictures/..." for a path under the home folder: shorter on screen.
std::string Shown(const std::filesystem::path& path) {
  const std::string p = path.string();
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string h = std::filesystem::path(home).lexically_normal().string();
    // The slash test keeps /home/ab/x from matching a home of /home/a. The size test comes first
    // to keep that index in range, and leaves the home folder itself written in full.
    if (p.size() > h.size() && p.compare(0, h.size(), h) == 0 && p[h.size()] == '/')
      return "~" + p.substr(h.size());
  }
  return p;
}

}  // namespace

Screenshots::Screenshots(World& world) : world_(&world) {
  folder = ScreenshotFolder(ScreenshotPlaces::FromEnvironment(PlayerFolder(world)),
                            ApplicationInfo::DisplayName());
  overlayId_ =
      RenderRegistry::Of(world).AddOverlay(kOverlayOrder, [this](ImDrawList& list, int width, int height) {
        if (note_.empty() || world_->clock().unscaledTime >= noteUntil_) return;
        // A dark rounded panel with white text at the top centre, under the ride's timer, sized like
        // the UI's small print.
        const UiSystem* ui = world_->GetSystem<UiSystem>();
        // Without a UI system the scale comes from the tighter side of the window: 1280 x 720
        // gives 0.667, so the text is about 17 pixels high. The floor of 12 takes over below a
        // scale of about 0.46.
        const float k = ui ? ui->scale() : std::min(width / 1920.0f, height / 1080.0f);
        const float px = std::max(12.0f, 26.0f * k);
        ImFont* font = UiFonts::Get(px, true);
        const char* text = note_.c_str();
        const ImVec2 size = font->CalcTextSizeA(px, static_cast<float>(width) * 0.9f, 0.0f, text);
        const float pad = 18.0f * k;
        // The padding is taken off the left edge so that the text itself stays centred: at 1920
        // wide, scale 1 and text 400 wide, the panel runs from 742 to 1178, leaving 742 on either
        // side.
        const ImVec2 min{(static_cast<float>(width) - size.x) * 0.5f - pad, 140.0f * k};
        const ImVec2 max{min.x + size.x + 2 * pad, min.y + size.y + 2 * pad};
        // The shadow is added first because the list paints in order; the panel then covers all
        // but its shifted edge.
        list.AddRectFilled({min.x + 3 * k, min.y + 4 * k}, {max.x + 3 * k, max.y + 4 * k},
                           IM_COL32(0, 0, 0, 90), 16.0f * k);
        list.AddRectFilled(min, max, IM_COL32(16, 26, 52, 217), 16.0f * k);
        list.AddRect(min, max, IM_COL32(255, 255, 255, 110), 16.0f * k, 0, std::max(1.0f, 2.0f * k));
        list.AddText(font, px, {min.x + pad, min.y + pad}, IM_COL32(255, 255, 255, 255), text, nullptr,
                     static_cast<float>(width) * 0.9f);
      });
}

Screenshots::~Screenshots() {
  if (auto* registry = world_->GetSystem<RenderRegistry>()) registry->RemoveOverlay(overlayId_);
}

Screenshots& Screenshots::Of(World& world) {
  // The first call for a world makes the system, which also fixes its folder and registers the
  // overlay.
  if (auto* s = world.GetSystem<Screenshots>()) return *s;
  return world.AddSystem<Screenshots>(world);
}

bool Screenshots::Take(const Renderer& renderer) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer.ReadPixels(rgba, w, h)) {
    Log::Warning("screenshot: the frame could not be read");
    ShowNote("Screenshot not saved: the frame could not be read");
    return false;
  }
  return Save(rgba, w, h);
}

bool Screenshots::Save(const std::vector<std::uint8_t>& rgba, int width, int height) {
  const DateTime now = LocalClock::Of(*world_).Read();
  char stamp[32];
  // Zero-padded fields from year to second make names sort by time. With a four-digit year the
  // stamp takes 19 characters plus the terminator.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", now.Year(), now.Month(), now.Day(),
                now.Hour(), now.Minute(), now.Second());
  const std::string stem = ApplicationInfo::DisplayName() + "-" + stamp;
  std::string error;
  // Two pictures within one second share a stem, so the path returned, not the stem, is what gets
  // reported. An empty path means failure, with the reason in error, and lastPath_ then keeps the
  // previous picture's.
  const std::filesystem::path path = PngFile::WriteNew(folder, stem, rgba, width, height, error);
  if (path.empty()) {
    Log::Warning("screenshot: cannot write to " + folder.string() + ": " + error);
    ShowNote("Screenshot not saved: " + Shown(folder) + ": " + error);
    return false;
  }
  lastPath_ = path;
  Log::Info("screenshot: " + path.string());
  ShowNote("Screenshot saved to " + Shown(path));
  return true;
}

std::string Screenshots::note() const {
  // The deadline starts at -1, so there is no note before the first ShowNote. An expired text
  // stays stored and is merely hidden, here and in the overlay at the same instant.
  return world_->clock().unscaledTime < noteUntil_ ? note_ : std::string();
}

void Screenshots::ShowNote(std::string text) {
  note_ = std::move(text);
  // A new note replaces the current one and restarts the time: notes at 10 s and 11 s leave the
  // second up until 14 s.
  noteUntil_ = world_->clock().unscaledTime + kNoteSeconds;
}

}  // namespace platform
