/*
 * Keeps one recorded ride per track on disk and decides when a new one replaces it. Load, Offer
 * and Save take their file from PathOf, whose empty result for an empty folder turns storage off.
 * Load decodes the file or moves a broken one away; Offer compares times and passes a better ride
 * to Save.
 */
#include "race/GhostLibrary.h"

#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/system/AtomicFile.h"
#include "race/RaceTimeText.h"

namespace cranked {

GhostLibrary& GhostLibrary::Of(platform::World& world) {
  if (auto* g = world.GetSystem<GhostLibrary>()) return *g;
  platform::PreferenceFile& prefs = platform::PreferenceFile::Of(world);
  std::filesystem::path folder;
  // A preference store without a file leaves the folder empty, so ghosts are then not stored
  // either.
  if (prefs.persistent() && !prefs.path().empty()) folder = prefs.path().parent_path() / kFolder;
  return world.AddSystem<GhostLibrary>(folder);
}

std::filesystem::path GhostLibrary::PathOf(std::string_view track) const {
  return folder_.empty() ? std::filesystem::path() : folder_ / GhostRide::FileName(track);
}

std::optional<GhostRide> GhostLibrary::Load(std::string_view track) {
  const std::filesystem::path path = PathOf(track);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::string error;
  GhostRide ride;
  // Decode is told which track is expected, so a file of another track fails like a damaged one.
  // Whichever step fails, the warning below prints its error text.
  if (platform::AtomicFile::Read(path, GhostRide::kMaxFileBytes, bytes, error) &&
      GhostRide::Decode(bytes, track, ride, error)) {
    return ride;
  }
  // Once the file is moved, the next Load finds nothing stored and returns quietly instead of
  // warning again.
  const std::filesystem::path aside = platform::AtomicFile::MoveAside(path);
  platform::Log::Warning("ghost " + path.string() + " cannot be used (" + error + "); " +
                         (aside.empty() ? std::string("it could not be moved aside")
                                        : "set aside as " + aside.filename().string()) +
                         ", riding without a ghost");
  return std::nullopt;
}

bool GhostLibrary::Offer(const GhostRide& ride) {
  // The negated comparison also refuses a NaN time, and two samples are the fewest
  // GhostModel::Segment can play.
  if (folder_.empty() || ride.samples.size() < 2 || !(ride.totalTime > 0.0f)) return false;
  // The stored ghost is read without setting it aside: a broken one was set aside when the
  // ride started, and one that broke since is simply replaced.
  const std::filesystem::path path = PathOf(ride.track);
  std::vector<std::uint8_t> bytes;
  std::string error;
  GhostRide stored;
  std::error_code ec;
  // Each step must succeed for the stored ride to win, so a missing or unreadable file falls
  // through to Save. A tie keeps the stored ride: 61.232 s does not replace 61.234 s, as both
  // count as the same hundredth.
  if (std::filesystem::exists(path, ec) &&
      platform::AtomicFile::Read(path, GhostRide::kMaxFileBytes, bytes, error) &&
      GhostRide::Decode(bytes, ride.track, stored, error) &&
      RaceTimeText::HundredthsOf(RaceTimeText::Milliseconds(stored.totalTime)) <=
          RaceTimeText::HundredthsOf(RaceTimeText::Milliseconds(ride.totalTime))) {
    return false;
  }
  return Save(ride);
}

bool GhostLibrary::Save(const GhostRide& ride) {
  const std::filesystem::path path = PathOf(ride.track);
  if (path.empty()) return false;
  std::string error;
  if (platform::AtomicFile::Write(path, ride.Encode(), error)) return true;
  platform::Log::Warning("the ghost of " + ride.track + " was not saved (" + error + "); the old one stays");
  return false;
}

}  // namespace cranked
