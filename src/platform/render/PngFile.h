#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Screenshots as PNG files: RGBA rows from the top (what Renderer::ReadPixels gives), written
// opaque (the picture's alpha is ignored).
class PngFile {
 public:
  // The PNG file's bytes; false when `rgba` does not hold width x height pixels.
  static bool Encode(const std::vector<std::uint8_t>& rgba, int width, int height,
                     std::vector<std::uint8_t>& png);
  // Writes (or overwrites) `path`; false with the reason in `error`.
  static bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
                    int height, std::string& error);
  // Creates a new file named `stem`.png in `folder` (made if missing), or `stem`-2.png,
  // `stem`-3.png ... when that name is taken: an existing file is never overwritten. Returns
  // the path written, or an empty path with the reason in `error` (a folder that cannot be
  // made or written, a full disk); a file cut short is removed.
  static std::filesystem::path WriteNew(const std::filesystem::path& folder, const std::string& stem,
                                        const std::vector<std::uint8_t>& rgba, int width, int height,
                                        std::string& error);
};

}  // namespace platform
