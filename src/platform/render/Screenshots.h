#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class Renderer;
class World;

// The screenshot key (F12): the frame just drawn goes to a new PNG file in `folder` (see
// ScreenshotFolder; never overwriting one), and a short note over the picture says where it
// went, or that it could not be saved and why, for kNoteSeconds of unscaled time. A failure
// costs only the note and one warning line: the game goes on. The note is drawn over
// everything else and is never in a screenshot.
class Screenshots final : public WorldSystem {
 public:
  static constexpr float kNoteSeconds = 3.0f;
  // Above the UI and every other overlay.
  static constexpr int kOverlayOrder = 1000;

  explicit Screenshots(World& world);
  ~Screenshots() override;
  static Screenshots& Of(World& world);

  // Where screenshots go; chosen from the environment and the saved game's folder when the
  // system is made (tests set their own).
  std::filesystem::path folder;

  // Reads the frame from `renderer` and writes it; true when a file was written.
  bool Take(const Renderer& renderer);
  // Writes a picture (RGBA rows from the top) as the next screenshot; true when written.
  bool Save(const std::vector<std::uint8_t>& rgba, int width, int height);

  // The note on screen now ("" when none).
  std::string note() const;
  // The path of the last screenshot written (empty before the first).
  const std::filesystem::path& lastPath() const { return lastPath_; }

 private:
  void ShowNote(std::string text);

  World* world_;
  int overlayId_ = -1;
  std::string note_;
  double noteUntil_ = -1.0;  // unscaled seconds
  std::filesystem::path lastPath_;
};

}  // namespace platform
