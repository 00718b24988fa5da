/*
 * Loads two font weights at a ladder of sizes and picks one for each request. Build fills the
 * shared table `baked` and records the atlas it belongs to. Get compares that atlas with the
 * current context's before using the table, since its pointers mean nothing in another atlas; on a
 * mismatch it returns the current atlas's first font.
 */
#include "platform/ui/UiFonts.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::size_t kCount = std::size(UiFonts::kSizes);

struct Baked {
  ImFontAtlas* atlas = nullptr;  // the atlas these fonts belong to (a new context rebuilds)
  std::array<ImFont*, kCount> regular{};
  std::array<ImFont*, kCount> bold{};
};
Baked baked;

// Lets Build warn and skip a weight instead of handing ImGui a path it cannot open.
bool Readable(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

void UiFonts::Build() {
  ImGuiIO& io = ImGui::GetIO();
  // Clears pointers from an earlier context; entries that stay null mark fonts that were not
  // loaded.
  baked = Baked{};
  baked.atlas = io.Fonts;
  // Latin-1 plus a few symbols the HUD uses (arrows, multiplication sign, bullet).
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2022, 0x2022, 0x2190, 0x2193, 0};
  for (const bool bold : {false, true}) {
    const char* path = bold ? kBoldPath : kRegularPath;
    if (!Readable(path)) {
      Log::Warning(std::string("UI font missing: ") + path + " (using the built-in font)");
      continue;
    }
    for (std::size_t i = 0; i < kCount; ++i) {
      ImFontConfig config;
      config.OversampleH = 2;
      config.OversampleV = 1;
      config.PixelSnapH = false;
      ImFont* font = io.Fonts->AddFontFromFileTTF(path, kSizes[i], &config, kRanges);
      (bold ? baked.bold : baked.regular)[i] = font;
    }
  }
}

ImFont* UiFonts::Get(float pixelSize, bool bold) {
  ImGuiIO& io = ImGui::GetIO();
  if (baked.atlas != io.Fonts) return io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
  const auto& set = bold ? baked.bold : baked.regular;
  // Prefer the next size up (downscaling stays crisp), else the largest.
  ImFont* best = nullptr;
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!set[i]) continue;
    best = set[i];
    // The 5% margin accepts a slight enlargement: 25 px takes the 24 px font (24 >= 23.75), while
    // 26 px moves on to 32.
    if (kSizes[i] >= pixelSize * 0.95f) break;
  }
  // A missing bold face falls back to regular; the second call has bold false, so it cannot
  // recurse again.
  if (!best && bold) return Get(pixelSize, false);
  if (!best) return io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
  return best;
}

}  // namespace platform
