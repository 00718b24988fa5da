#pragma once
// What stands on and beside the line for the race to read: checkpoint gates and their arches,
// hurdles tagged "Hurdle", stunt gates ("StuntTrack", "StuntFalse"), pools under water gaps
// ("Water"), the finish ("FinishLine" or "MegaFinishLine"), lift zones and turntables. Each
// marker is also listed in the track's TrackPath.
namespace platform {
class GameObject;
}

namespace cranked {

struct TrackDefinition;
struct TrackLayout;
class TrackPath;

void BuildTrackMarkers(platform::GameObject& root, const TrackDefinition& track, const TrackLayout& layout,
                       TrackPath& path);

}  // namespace cranked
