#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/WorldSystem.h"
#include "race/GhostRide.h"

namespace platform {
class World;
}

namespace cranked {

// The ghosts of the saved game: one file per track in the "ghosts" folder beside the
// preference store. A file that cannot be used (damaged, truncated, of a newer format, of
// another track) is set aside as "<name>.corrupt-<timestamp>" with one warning and the ride
// goes on without a ghost. Ghosts are never kept in the preference store.
class GhostLibrary : public platform::WorldSystem {
 public:
  static constexpr const char* kFolder = "ghosts";

  // `folder` empty: no ghost is read or written (a store kept in memory).
  explicit GhostLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // The world's library, made beside its preference store when it has none.
  static GhostLibrary& Of(platform::World& world);

  // Set by "--ghost off": no ghost rides along in this run (files are still written).
  bool ghostsOff = false;
  // A ghost file opened with "--replay": the gameplay scene plays it and nothing else.
  std::optional<GhostRide> pendingReplay;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path PathOf(std::string_view track) const;

  // The stored ghost of a track, or nothing (none stored, or set aside just now).
  std::optional<GhostRide> Load(std::string_view track);
  // Keeps `ride` as its track's ghost when it is finished and faster than the stored one to
  // the hundredth of a second, as best times are compared (or none is stored). True when it was written; a
  // write that fails leaves the old ghost and logs one warning.
  bool Offer(const GhostRide& ride);
  // Writes `ride` as its track's ghost (temporary file, sync, rename). False and one warning
  // when it cannot be written.
  bool Save(const GhostRide& ride);

 private:
  std::filesystem::path folder_;
};

}  // namespace cranked
