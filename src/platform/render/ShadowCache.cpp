#include "platform/render/ShadowCache.h"

#include <algorithm>

namespace platform {

namespace {

using Rect = ShadowCache::Rect;

Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Rect Hull(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long long Area(const Rect& r) {
  return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * static_cast<long long>(r.y1 - r.y0);
}

bool Within(const Rect& inner, const Rect& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// The held span [v0, v1) of one axis after it takes in [n0, n1) (at most `size` long): it
// grows toward the needed span, `ahead` beyond it, and gives up its far end to stay within
// `size`. Empty (v0 >= v1), apart from the needed span or inside it: the needed span,
// `ahead` each way as far as `size` allows.
void Grow(int& v0, int& v1, int n0, int n1, int size, int ahead) {
  const bool up = n1 > v1, down = n0 < v0;
  if (v0 >= v1 || n0 >= v1 || n1 <= v0 || (up && down)) {
    const int extra = std::min(ahead, (size - (n1 - n0)) / 2);
    v0 = n0 - extra;
    v1 = n1 + extra;
  } else if (up) {
    v1 = n1 + ahead;
    v0 = std::max(v0, v1 - size);
    if (v0 > n0) v0 = n0, v1 = n0 + size;
  } else if (down) {
    v0 = n0 - ahead;
    v1 = std::min(v1, v0 + size);
    if (v1 < n1) v1 = n1, v0 = n1 - size;
  }
}

}  // namespace

bool ShadowCache::Holds(std::uint64_t frame, const Rect& read) const {
  if (read.empty()) return true;
  return frame == frame_ && Within(read, held_);
}

void ShadowCache::Reset() {
  held_ = {};
  drawn_.clear();
}

const std::vector<Rect>& ShadowCache::Plan(std::uint64_t frame, const Rect& read,
                                           std::vector<Caster>& casters, int size, int ahead) {
  dirty_.clear();
  if (read.empty()) return dirty_;
  if (frame != frame_) Reset();
  frame_ = frame;
  Rect held = held_;
  if (held.empty()) held = {};
  Grow(held.x0, held.x1, read.x0, read.x1, size, ahead);
  Grow(held.y0, held.y1, read.y0, read.y1, size, ahead);
  // What was held and still is keeps its texels; around it, strips to draw.
  const Rect kept = Intersection(held_, held);
  if (kept.empty()) {
    dirty_.push_back(held);
  } else {
    for (const Rect& strip :
         {Rect{held.x0, held.y0, held.x1, kept.y0}, Rect{held.x0, kept.y1, held.x1, held.y1},
          Rect{held.x0, kept.y0, kept.x0, kept.y1}, Rect{kept.x1, kept.y0, held.x1, kept.y1}})
      if (!strip.empty()) dirty_.push_back(strip);
  }
  // Where a caster was and is, when it changed, came or went (both lists are sorted by id).
  const std::size_t strips = dirty_.size();
  const auto touched = [&](const Rect& texels) {
    const Rect r = Intersection(texels, kept);
    if (!r.empty()) dirty_.push_back(r);
  };
  std::size_t i = 0, j = 0;
  while (i < drawn_.size() || j < casters.size()) {
    if (j == casters.size() || (i < drawn_.size() && drawn_[i].id < casters[j].id)) {
      touched(drawn_[i++].texels);
    } else if (i == drawn_.size() || casters[j].id < drawn_[i].id) {
      touched(casters[j++].texels);
    } else {
      if (drawn_[i].key != casters[j].key) {
        touched(drawn_[i].texels);
        touched(casters[j].texels);
      }
      ++i, ++j;
    }
  }
  // Overlapping changes are drawn once, as one rectangle where that covers no more than both.
  for (std::size_t a = strips; a < dirty_.size(); ++a) {
    for (std::size_t b = a + 1; b < dirty_.size();) {
      const Rect hull = Hull(dirty_[a], dirty_[b]);
      if (Intersection(dirty_[a], dirty_[b]).empty() || Area(hull) > Area(dirty_[a]) + Area(dirty_[b])) {
        ++b;
        continue;
      }
      dirty_[a] = hull;
      dirty_[b] = dirty_.back();
      dirty_.pop_back();
      b = a + 1;  // the grown one may now overlap those passed
    }
  }
  held_ = held;
  std::swap(drawn_, casters);
  return dirty_;
}

}  // namespace platform
