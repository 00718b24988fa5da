#pragma once
// A track's centre line, laid from its definition: pure geometry, no objects, no physics.
// The riding surface, the markers and the scenery are all built from it.
#include <vector>

#include "content/loaders/TrackData.h"
#include "platform/math/Types.h"
#include "race/TrackPath.h"

namespace cranked {

// The ground's top, just under the riding surface: a rider who runs wide can ride back on.
inline constexpr float kTrackGroundY = -0.04f;
// The run-out laid past the finish, so the completion braking has room, metres.
inline constexpr float kTrackRunOut = 30.0f;
// How far the ground and the land reach beyond the box around the centre line, metres.
inline constexpr float kTrackLandMargin = 160.0f;

struct TrackLayout {
  // One sample of the centre line, in the track root's space.
  struct Point {
    platform::Vector3 position{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;   // degrees; 0 heads +z, positive turns toward +x
    float bank = 0.0f;  // degrees; positive lowers the right edge
    float width = 6.0f;
    float distance = 0.0f;  // metres along the line from the start
    bool surface = true;    // the riding surface is under this point
    bool connected = true;  // ... and joins the point before (false at the far side of a gap)
    bool stunt = false;
    bool railings = false;
    bool ramp = false;  // ramps, kickers and landings wear orange edges
  };
  // A checkpoint, hurdle, stunt gate, gap or the finish, where the line reaches it.
  struct Marker {
    TrackPath::Marker::Kind kind;
    Point at;
    float height = 0.0f;  // hurdle bar, metres
    float length = 0.0f;  // gap, metres along the line
    bool water = false;   // gap over a pool
  };
  struct Wind {
    Point at;             // where the zone begins
    float length = 0.0f;  // metres of line it covers
    float force = 0.0f;   // upward push on each body inside, N
  };
  struct Turntable {
    Point at;             // the line beside it
    float radius = 4.0f;  // metres
    float side = 1.0f;    // 1 right of the line, -1 left
  };

  // The pieces end to end from the origin heading +z, the run-out after them, and sharp
  // crests rounded. A pure function of the definition.
  static TrackLayout Lay(const TrackDefinition& track);

  // The box around the centre line's points (not the surface's edges).
  platform::Vector3 Lowest() const;
  platform::Vector3 Highest() const;

  std::vector<Point> points;  // in order along the line, the first at distance 0
  std::vector<Marker> markers;
  std::vector<Wind> winds;
  std::vector<Turntable> turntables;
};

// Unit directions in the ground plane for a heading in degrees.
platform::Vector3 TrackForward(float yaw);
platform::Vector3 TrackRight(float yaw);
// A point across the surface at `p`: s from -1 (left edge) to 1 (right edge), banked.
platform::Vector3 TrackAcross(const TrackLayout::Point& p, float s);
// A ramp's height along it as a share of its rise: 0 at t = 0, 1 at t = 1, level at both ends.
float RampProfile(float t, float rise);

}  // namespace cranked
