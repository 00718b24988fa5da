/*
 * Compares registered shapes pairwise each step and reports the overlaps that were absent the step
 * before. Overlap uses Place to reduce each shape to world-space centre, axes and extents, then
 * picks a test by shape kind. Pairs are remembered as ids instead of pointers, so a collider
 * removed during a callback is simply not found afterwards. The work grows with the square of the
 * number of shapes.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider2D.h"

namespace platform {

// The system is created on first use, so a world without 2D shapes need not have one.
Physics2D& Physics2D::Of(World& world) {
  if (auto* s = world.GetSystem<Physics2D>()) return *s;
  return world.AddSystem<Physics2D>();
}

void Physics2D::Add(Collider2D& c) {
  for (const Entry& e : colliders_) {
    if (e.collider == &c) return;
  }
  // Ids are not reused: a shape that is removed and added again gets a new one and cannot match a
  // pair recorded earlier.
  colliders_.push_back({&c, nextId_++});
}

void Physics2D::Remove(Collider2D& c) {
  // Ids start at 1, so 0 matches no pair when the collider was not registered.
  std::uint64_t id = 0;
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                  [&](const Entry& e) {
                                    if (e.collider != &c) return false;
                                    id = e.id;
                                    return true;
                                  }),
                   colliders_.end());
  // Forget its overlaps so that enabling it again while overlapping enters again.
  auto gone = [&](const std::pair<std::uint64_t, std::uint64_t>& p) {
    return p.first == id || p.second == id;
  };
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
}

namespace {

struct Placed {
  Vector2 center;
  Vector2 axisX, axisY;  // unit box axes
  Vector2 half;          // box half extents
  float radius;
  bool circle;
};

Placed Place(const Collider2D& c) {
  const Transform& t = c.transform();
  const Vector3 s = t.lossyScale();
  const Vector3 x3 = t.rotation() * Vector3{1, 0, 0};
  // Only the heading of the turned x axis in the plane is kept, so the box axes stay unit length
  // even if the object is tilted out of the plane.
  const float angle = std::atan2(x3.y, x3.x);
  const Vector2 ax{std::cos(angle), std::sin(angle)};
  const Vector2 ay{-ax.y, ax.x};
  const Vector3 p = t.position();
  Placed out;
  // The scale keeps its sign here, so a negative scale mirrors the offset, while the extents below
  // use its absolute value.
  const Vector2 off{c.offset.x * s.x, c.offset.y * s.y};
  out.center = Vector2{p.x, p.y} + ax * off.x + ay * off.y;
  out.axisX = ax;
  out.axisY = ay;
  out.circle = c.shape == Collider2D::Shape::Circle;
  // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 at scale
  // (2, -3) becomes 1.5.
  out.radius = c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
  out.half = Vector2{std::fabs(c.size.x * s.x), std::fabs(c.size.y * s.y)} * 0.5f;
  return out;
}

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// Clamps the circle's centre to the box in the box's own axes and compares the distance to that
// nearest point. For half extents (1, 1) at the origin and a circle of radius 2 at (3, 0), the
// nearest point is (1, 0) and 4 <= 4 counts as touching. A centre inside the box gives distance 0.
bool CircleBox(const Placed& c, const Placed& b) {
  const Vector2 d = c.center - b.center;
  const float lx = std::clamp(Dot(d, b.axisX), -b.half.x, b.half.x);
  const float ly = std::clamp(Dot(d, b.axisY), -b.half.y, b.half.y);
  const Vector2 nearest = b.center + b.axisX * lx + b.axisY * ly;
  const Vector2 e = c.center - nearest;
  return Dot(e, e) <= c.radius * c.radius;
}

bool BoxBox(const Placed& a, const Placed& b) {
  // Separating axes: the two boxes' own axes.
  const Vector2 axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
  const Vector2 d = b.center - a.center;
  for (const Vector2& n : axes) {
    // Half the length of each box's shadow on n. If the centres lie further apart along n than
    // both halves together, a gap exists and the boxes cannot meet.
    const float ra = a.half.x * std::fabs(Dot(a.axisX, n)) + a.half.y * std::fabs(Dot(a.axisY, n));
    const float rb = b.half.x * std::fabs(Dot(b.axisX, n)) + b.half.y * std::fabs(Dot(b.axisY, n));
    if (std::fabs(Dot(d, n)) > ra + rb) return false;
  }
  return true;
}

void Deliver(Collider2D& to, Collider2D& other) {
  GameObject& g = to.gameObject();
  // Indexed, with the size read again each time, because a callback may change the component list
  // and invalidate iterators.
  for (std::size_t i = 0; i < g.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(g.components()[i].get());
    if (b && b->isActiveAndEnabled()) b->OnTriggerEnter2D(other);
  }
}

}  // namespace

bool Physics2D::Overlap(const Collider2D& a, const Collider2D& b) {
  const Placed pa = Place(a), pb = Place(b);
  if (pa.circle && pb.circle) {
    const Vector2 d = pa.center - pb.center;
    const float r = pa.radius + pb.radius;
    return Dot(d, d) <= r * r;
  }
  if (pa.circle) return CircleBox(pa, pb);
  if (pb.circle) return CircleBox(pb, pa);
  return BoxBox(pa, pb);
}

void Physics2D::PhysicsStep(float /*dt*/) {
  current_.clear();
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    for (std::size_t j = i + 1; j < colliders_.size(); ++j) {
      const Entry& a = colliders_[i];
      const Entry& b = colliders_[j];
      if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
      if (Overlap(*a.collider, *b.collider)) {
        current_.emplace_back(std::min(a.id, b.id), std::max(a.id, b.id));
      }
    }
  }
  // set_difference needs both lists sorted. previous_ is an earlier current_, and Remove keeps its
  // order.
  std::sort(current_.begin(), current_.end());
  // Enter events for the pairs that are new; callbacks may disable colliders, so look the
  // pair's colliders up again before each delivery.
  entered_.clear();
  std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                      std::back_inserter(entered_));
  // Swapped before any callback runs, so that a Remove made inside one edits the list the next
  // step compares against.
  previous_.swap(current_);
  auto find = [&](std::uint64_t id) -> Collider2D* {
    for (const Entry& e : colliders_) {
      if (e.id == id) return e.collider;
    }
    return nullptr;
  };
  for (const auto& [ia, ib] : entered_) {
    Collider2D* a = find(ia);
    Collider2D* b = find(ib);
    if (a && b) Deliver(*a, *b);
    // The first delivery may have disabled either collider, in which case the second is dropped.
    a = find(ia);
    b = find(ib);
    if (a && b) Deliver(*b, *a);
  }
}

}  // namespace platform
