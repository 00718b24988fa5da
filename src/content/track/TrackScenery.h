#pragma once
// The land around the line: flat under and beside the track (where the ground collider is),
// rising into hills (or falling into the sea) farther out; the theme's trees, rocks,
// buildings and cranes scattered beside the line, and its animated props. The same track
// always grows the same scenery.
namespace platform {
class GameObject;
}

namespace cranked {

struct TrackDefinition;
struct TrackLayout;
struct TrackTheme;

void BuildTrackScenery(platform::GameObject& root, const TrackDefinition& track, const TrackLayout& layout,
                       const TrackTheme& theme);

}  // namespace cranked
