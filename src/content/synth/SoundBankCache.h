#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cranked {

// The synthesised sound bank kept on disk between runs, so a start reads it instead of
// synthesising again. One file per version of the synthesis code (the name carries it):
//   the index: "CRKSND2\0", u32 clip count, then per clip u16 name length, the name,
//   u32 channels, u32 sample rate, u64 frames, and an FNV-1a 64 checksum of the index;
//   then every clip's float samples in the index's order; and last an FNV-1a 64 checksum of
//   all that comes before it. Little-endian, as written by this machine.
// The file is outside input: every length is checked against the file's size and the names
// against the bank's, so a damaged, truncated or foreign file is only "not there".
class SoundBankCache {
 public:
  // The clips named `names`, in that order, or nothing when the file is missing, damaged or
  // holds other sounds.
  static std::optional<std::vector<platform::AudioClipRef>> Load(const std::filesystem::path& file,
                                                                 const std::vector<std::string>& names);
  // The same clips with their lengths but no samples (AudioClip::LengthOnly), from the index
  // alone: it is checked by its own checksum and against the file's size, the samples are
  // not read.
  static std::optional<std::vector<platform::AudioClipRef>> LoadLengths(
      const std::filesystem::path& file, const std::vector<std::string>& names);
  // Writes the clips (a temporary file renamed into place, so a reader sees the old file or
  // the whole new one). Returns false (the cache is only a saving) when it cannot.
  static bool Save(const std::filesystem::path& file, const std::vector<platform::AudioClipRef>& clips);
};

}  // namespace cranked
