#pragma once
#include "content/loaders/TrackData.h"
#include "platform/core/Template.h"
#include "platform/math/Types.h"

#include <cstddef>

namespace platform {
class GameObject;
}

namespace cranked {

class TrackPath;

inline constexpr float kCareerIntroSeconds = 12.0f;
inline constexpr float kStuntIntroSeconds = 44.0f;

// The size of a laid track: what BuildTrack would make of a definition, without building it.
struct TrackExtent {
  float length = 0.0f;               // metres of centre line, the run-out included
  platform::Vector3 size{0.0f};      // of the box around the centre line, metres
  std::size_t surfaceTriangles = 0;  // of the riding surface's collision meshes
};
TrackExtent MeasureTrack(const TrackDefinition& track);
// A whole track within what the game builds and rides comfortably: throws DataError naming
// the file when its centre line is longer than kMaxTrackLength, spreads wider or higher than
// kMaxTrackSize, or needs more than kMaxSurfaceTriangles of collision surface; and naming
// data/themes.json when that file does not describe the track's theme well.
inline constexpr float kMaxTrackLength = 8000.0f;
inline constexpr platform::Vector3 kMaxTrackSize{3000.0f, 400.0f, 3000.0f};
inline constexpr std::size_t kMaxSurfaceTriangles = 40000;
void CheckTrackBounds(const TrackDefinition& track);

// Lays a track's pieces end to end under `root`, starting at the root's origin heading +z
// (TrackLayout), in the look of its theme (data/themes.json): the riding surface (one welded
// collision mesh per connected run, so seams ride smoothly), its look, railings, the ground
// (TrackSurface), the scenery (TrackScenery), the tagged trigger volumes ("CheckPoint", "Water",
// "StuntTrack", "StuntFalse", "FinishLine" or "MegaFinishLine"), hurdles tagged "Hurdle"
// (TrackMarkers),
// the intro camera flying along it, the track's descriptor (LevelHandler or
// MegaStuntModeHandler) and its centre line (TrackPath).
TrackPath& BuildTrack(const TrackDefinition& track, platform::GameObject& root);

// Templates for the race controller's Levels and MegaStuntTrack: the file is read when the
// template is instantiated, so a missing or broken file throws DataError then, naming it.
platform::Template CareerLevelTemplate(int levelNumber);
platform::Template StuntTrackTemplate();

}  // namespace cranked
