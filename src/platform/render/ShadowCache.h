#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// What a shadow map kept from frame to frame holds, and so what a frame must draw into it;
// no GL here. The map is addressed in whole texels of the sun's light plane, counted from a
// fixed origin, and each lives in the map's texel (x mod size, y mod size): the sun's box
// slides over the map as the view moves and only the texels newly under it are drawn, while
// the casters that stand still (the track's scenery, almost all of them) are drawn once.
//
// Each frame the caller names the texels its lookups read, and its casters: by id, with a key
// of what is drawn where (another key: the caster changed) and the texels it may cover. Plan
// answers the rectangles to clear and draw anew with all of this frame's casters: where the
// held area grew, and where a caster changed, came or went (before and after). Everywhere
// else the map already holds this frame's casters.
class ShadowCache {
 public:
  struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  struct Caster {
    const void* id;
    std::uint64_t key;
    Rect texels;
  };

  // `frame` names the map and its light frame (the texture, its size, the sun, the texel's
  // size, the depth range): another one and nothing held is kept. Whether the map holds
  // `read` (it lies within the held area), the casters as they were at the last Plan.
  bool Holds(std::uint64_t frame, const Rect& read) const;
  // Plans a frame that reads `read` (at most `size` texels each way) with `casters`, one each,
  // sorted by id; they are taken, and `casters` is left holding the last plan's. The held
  // area grows to take in `read` and, while it can within `size` texels, `ahead` more beyond
  // it where it grows, so a moving view draws new texels in strips every few frames instead
  // of a sliver each frame. Nothing is planned (or kept) for an empty `read`.
  const std::vector<Rect>& Plan(std::uint64_t frame, const Rect& read, std::vector<Caster>& casters, int size,
                                int ahead);
  // Forgets what the map holds: the next Plan draws everything it reads.
  void Reset();

  const Rect& held() const { return held_; }

 private:
  std::uint64_t frame_ = 0;
  Rect held_;
  std::vector<Caster> drawn_;  // the casters the held texels show
  std::vector<Rect> dirty_;
};

}  // namespace platform
