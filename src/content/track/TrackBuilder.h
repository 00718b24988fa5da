#pragma once
#include "content/loaders/TrackData.h"
#include "platform/core/Template.h"

namespace platform {
class GameObject;
}

namespace cranked {

class TrackPath;

inline constexpr float kCareerIntroSeconds = 12.0f;
inline constexpr float kStuntIntroSeconds = 44.0f;

// Lays a track's pieces end to end under `root`, starting at the root's origin heading +z:
// the riding surface (one welded collision mesh per connected run, so seams ride smoothly),
// its look, railings, the ground, the tagged trigger volumes ("CheckPoint", "Water",
// "StuntTrack", "StuntFalse", "FinishLine" or "MegaFinishLine"), hurdles tagged "Hurdle",
// the intro camera flying along it, the track's descriptor (LevelHandler or
// MegaStuntModeHandler) and its centre line (TrackPath).
TrackPath& BuildTrack(const TrackDefinition& track, platform::GameObject& root);

// Templates for the race controller's Levels and MegaStuntTrack: the file is read when the
// template is instantiated, so a missing or broken file throws DataError then, naming it.
platform::Template CareerLevelTemplate(int levelNumber);
platform::Template StuntTrackTemplate();

}  // namespace cranked
