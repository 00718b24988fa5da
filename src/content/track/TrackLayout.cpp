#include "content/track/TrackLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace cranked {

using platform::kPi;
using platform::Vector3;
using Point = TrackLayout::Point;
using Type = TrackPiece::Type;

Vector3 TrackForward(float yaw) {
  const float r = yaw * kPi / 180.0f;
  return {std::sin(r), 0.0f, std::cos(r)};
}

Vector3 TrackRight(float yaw) {
  const float r = yaw * kPi / 180.0f;
  return {std::cos(r), 0.0f, -std::sin(r)};
}

Vector3 TrackAcross(const Point& p, float s) {
  const float half = p.width * 0.5f;
  const float b = p.bank * kPi / 180.0f;
  return p.position + TrackRight(p.yaw) * (s * half * std::cos(b)) +
         Vector3(0.0f, -s * half * std::sin(b), 0.0f);
}

Vector3 TrackLayout::Lowest() const {
  Vector3 lo(1e9f);
  for (const Point& p : points) lo = glm::min(lo, p.position);
  return lo;
}

Vector3 TrackLayout::Highest() const {
  Vector3 hi(-1e9f);
  for (const Point& p : points) hi = glm::max(hi, p.position);
  return hi;
}

namespace {

// A sharp convex kink in the riding surface (a kicker's lip running into a tabletop) kicks
// a wheel upward, so every crest steeper than kCrestKink is rounded: the surface within
// kCrestReach of it follows a parabola tangent to both sides, sampled every kCrestStep.
constexpr float kCrestKink = 0.1f;   // change of slope (rise per metre) worth rounding
constexpr float kCrestReach = 0.8f;  // metres each side of the crest
constexpr float kCrestStep = 0.2f;   // metres between the extra samples

void RoundCrests(std::vector<Point>& pts) {
  struct Crest {
    float distance, s1, s2;
  };
  std::vector<Crest> crests;
  auto slope = [&](std::size_t a, std::size_t b) {
    return (pts[b].position.y - pts[a].position.y) / std::max(pts[b].distance - pts[a].distance, 1e-3f);
  };
  for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
    if (!pts[i].connected || !pts[i + 1].connected || !pts[i].surface) continue;
    const float s1 = slope(i - 1, i), s2 = slope(i, i + 1);
    if (s1 - s2 > kCrestKink) crests.push_back({pts[i].distance, s1, s2});
  }
  if (crests.empty()) return;
  // Extra samples near each crest, then the correction: the parabola minus the two tangents.
  std::vector<Point> out;
  out.reserve(pts.size() + crests.size() * 10);
  out.push_back(pts.front());
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const Point& a = pts[i - 1];
    const Point& b = pts[i];
    bool near = false;
    for (const Crest& c : crests)
      near |= b.distance > c.distance - kCrestReach - 2.0f && a.distance < c.distance + kCrestReach + 2.0f;
    const float span = b.distance - a.distance;
    const int n = near && b.connected ? std::max(1, static_cast<int>(std::ceil(span / kCrestStep))) : 1;
    for (int k = 1; k < n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      Point p = b;
      p.position = glm::mix(a.position, b.position, t);
      p.distance = a.distance + span * t;
      p.yaw = a.yaw + (b.yaw - a.yaw) * t;
      p.bank = a.bank + (b.bank - a.bank) * t;
      p.width = a.width + (b.width - a.width) * t;
      out.push_back(p);
    }
    out.push_back(b);
  }
  for (Point& p : out) {
    for (const Crest& c : crests) {
      const float x = p.distance - c.distance;
      if (std::abs(x) >= kCrestReach) continue;
      const float r = kCrestReach;
      const float parabola = c.s1 * x + (c.s2 - c.s1) * (x + r) * (x + r) / (4.0f * r);
      const float tangent = x < 0.0f ? c.s1 * x : c.s2 * x;
      p.position.y += parabola - tangent;
    }
  }
  pts = std::move(out);
}

}  // namespace

// A ramp's height along it, 0 at t = 0 to 1 at t = 1, level at both ends: two parabolas
// tangent to each other, the bend at the high end (the crest) spread over kRampCrestShare of
// the length. A wheel leaves a crest of curvature k when v^2 * k > g; the crest's curvature is
// 2 * rise / (share * length^2), 0.026 /m for an 18 m ramp rising 3 m, so a bicycle at 16 m/s
// keeps about a third of its weight on the wheels there. (A smoothstep bends twice as sharply
// at its ends, 0.056 /m: the fastest bicycles took off at the top of a bridge ramp, came down
// front wheel first and slewed into the railing.) The low end bends more sharply, which only
// presses the wheels down.
constexpr float kRampCrestShare = 0.7f;

float RampProfile(float t, float rise) {
  // Share of the length taken by the first bend: the low end's going up, the crest's going down.
  const float first = rise > 0.0f ? 1.0f - kRampCrestShare : kRampCrestShare;
  return t < first ? t * t / first : 1.0f - (1.0f - t) * (1.0f - t) / (1.0f - first);
}

TrackLayout TrackLayout::Lay(const TrackDefinition& track) {
  TrackLayout out;
  Point cursor;
  cursor.width = track.width;
  bool stunt = false;
  out.points.push_back(cursor);
  auto advance = [&](const TrackPiece& piece, float step, auto&& shape) {
    // shape(t) sets height offset, yaw offset and bank along the piece at t in [0, 1].
    const Point start = cursor;
    const int n = std::max(1, static_cast<int>(std::ceil(piece.length / step)));
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      Point p = start;
      float dy = 0.0f, dyaw = 0.0f, bank = 0.0f;
      shape(t, dy, dyaw, bank);
      // Integrate the heading over the sub-step so curves follow their arc.
      const Point& prev = out.points.back();
      const float ds = piece.length / static_cast<float>(n);
      const float midYaw = (prev.yaw + start.yaw + dyaw) * 0.5f;
      p.position = prev.position + TrackForward(midYaw) * ds;
      p.position.y = start.position.y + dy;
      p.yaw = start.yaw + dyaw;
      p.bank = bank;
      p.distance = prev.distance + ds;
      p.stunt = stunt;
      // Over a gap only the far side, where the surface begins again, has ground under it.
      p.surface = piece.type != Type::Gap || i == n;
      p.connected = piece.type != Type::Gap;
      p.railings = piece.railings;
      p.ramp = piece.type == Type::Ramp || piece.type == Type::Kicker || piece.type == Type::Landing;
      p.width = track.width;
      if (piece.type == Type::Bridge) {
        // Narrow over the middle, widening to the track's width over 8 m at each end: a
        // gentle funnel, so a rider a little off the line is guided in rather than stopped.
        const float along = t * piece.length;
        const float edge = std::min(along, piece.length - along);
        p.width = track.width + (piece.width - track.width) * std::clamp(edge / 8.0f, 0.0f, 1.0f);
      }
      out.points.push_back(p);
    }
    cursor = out.points.back();
    cursor.bank = 0.0f;
    cursor.width = track.width;
  };
  auto marker = [&](TrackPath::Marker::Kind kind) { out.markers.push_back({kind, cursor}); };

  for (const TrackPiece& piece : track.pieces) {
    switch (piece.type) {
      case Type::Straight:
        advance(piece, 2.0f, [](float, float&, float&, float&) {});
        break;
      case Type::Bridge:
        advance(piece, 1.0f, [](float, float&, float&, float&) {});
        break;
      case Type::Ramp:
        advance(piece, 0.5f,
                [&](float t, float& dy, float&, float&) { dy = piece.rise * RampProfile(t, piece.rise); });
        break;
      case Type::Kicker:
        advance(piece, 0.25f, [&](float t, float& dy, float&, float&) { dy = piece.rise * t * t; });
        break;
      case Type::Landing:
        advance(piece, 0.25f, [&](float t, float& dy, float&, float&) {
          dy = piece.rise * (1.0f - (1.0f - t) * (1.0f - t));
        });
        break;
      case Type::Gap: {
        Marker m{TrackPath::Marker::Kind::Gap, cursor};
        m.length = piece.length;
        m.water = piece.water;
        advance(piece, piece.length, [&](float t, float& dy, float&, float&) { dy = piece.rise * t; });
        out.markers.push_back(m);
        break;
      }
      case Type::Curve: {
        const float bank = std::copysign(std::abs(piece.bank), piece.angle);
        // Banked like a berm, built up on the outside: the whole section rises by what the
        // bank would sink the inner edge, so that edge keeps the height of the straight and
        // never dips under the ground around it.
        advance(piece, 0.5f, [&](float t, float& dy, float& dyaw, float& b) {
          dyaw = piece.angle * t;
          b = bank * std::sin(kPi * t);
          dy = 0.5f * track.width * std::abs(std::sin(b * kPi / 180.0f));
        });
        break;
      }
      case Type::Hurdle: {
        Marker m{TrackPath::Marker::Kind::Hurdle, cursor};
        m.height = piece.height;
        out.markers.push_back(m);
        break;
      }
      case Type::Checkpoint:
        marker(TrackPath::Marker::Kind::Checkpoint);
        break;
      case Type::StuntStart:
        marker(TrackPath::Marker::Kind::StuntStart);
        stunt = true;
        break;
      case Type::StuntEnd:
        marker(TrackPath::Marker::Kind::StuntEnd);
        stunt = false;
        break;
      case Type::Finish:
        marker(TrackPath::Marker::Kind::Finish);
        break;
      case Type::Wind:
        out.winds.push_back({cursor, piece.length, piece.force});
        break;
      case Type::Turntable:
        out.turntables.push_back({cursor, piece.radius, piece.side});
        break;
    }
  }
  // The run-out past the finish.
  TrackPiece runOut;
  runOut.length = kTrackRunOut;
  advance(runOut, 2.0f, [](float, float&, float&, float&) {});
  RoundCrests(out.points);
  return out;
}

}  // namespace cranked
