#pragma once
// The part of a track a bicycle rides on and against: the riding surface (one welded
// collision mesh per connected run, so seams ride smoothly, and its striped look), the
// railings along high parts and where a piece asks for them, and the ground box below all.
namespace platform {
class GameObject;
}

namespace cranked {

struct TrackLayout;

void BuildTrackSurface(platform::GameObject& root, const TrackLayout& layout);

}  // namespace cranked
