#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Small files written so that a kill at any moment leaves either the old or the new content,
// never a mix: the bytes go to "<name>.tmp" in the same folder, are synced, and the
// temporary file is renamed over the old one (then the folder is synced).
class AtomicFile {
 public:
  // Creates the folder when missing. False (and why, in `error`) when any step fails; the
  // old file is then untouched and the temporary one removed.
  static bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);
  // Reads the whole file unless it is larger than `maxBytes`. False (and why) when it
  // cannot be read or is too large; `bytes` is then empty.
  static bool Read(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& error);
  // Renames the file to "<name>.corrupt-<UTC timestamp>" (a number added if that exists);
  // returns the new path, or empty when the rename failed.
  static std::filesystem::path MoveAside(const std::filesystem::path& path);
  // Now in UTC as "20260601T120000Z", the stamp of a file set aside.
  static std::string UtcStamp();
};

}  // namespace platform
