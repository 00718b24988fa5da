#pragma once

struct ImFont;

namespace platform {

// The UI's typefaces: DejaVu Sans and DejaVu Sans Bold, baked into the current ImGui
// context's font atlas at a ladder of pixel sizes. Text is drawn with the nearest baked
// size, scaled to the exact size requested, so it stays sharp at any window size.
class UiFonts {
 public:
  // Adds the fonts to ImGui::GetIO().Fonts. Call once per ImGui context, before the atlas
  // is built or uploaded. A missing font file leaves ImGui's built-in font as the fallback
  // and logs one warning naming the file.
  static void Build();
  // The baked font nearest to `pixelSize` (window pixels) of that weight; the default ImGui
  // font when Build has not run. Never null while an ImGui context exists.
  static ImFont* Get(float pixelSize, bool bold);
  // The sizes Build bakes, smallest first (window pixels).
  static constexpr float kSizes[] = {14.0f, 18.0f, 24.0f, 32.0f, 44.0f, 60.0f, 80.0f};
};

}  // namespace platform
