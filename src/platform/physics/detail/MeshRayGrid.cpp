/*
 * Finds the nearest front face a segment hits by sorting a scaled copy of the mesh into columns
 * over the x-z plane and walking those the segment crosses. The constructor picks the layout: a
 * dense array whose blocks are filled when a ray first needs them, or a hash map filled at once
 * when the triangles are too scattered. Cast() steps through the columns, Column() supplies a
 * column's triangles, building its block if due, and TestTriangle() keeps the nearest hit. Both
 * layouts store triangle numbers in `lists_` and refer to them by index, so the list can be
 * appended to without upsetting earlier ranges.
 */
#include "platform/physics/detail/MeshRayGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace platform::physics_detail {

namespace {

constexpr btScalar kMargin = btScalar(1e-3);  // metres: a triangle this near a column is listed in it

// Whether the triangle's x-z shadow meets the rectangle, by the separating axes of its
// edges (the rectangle's own axes are the caller's bounds test). A triangle standing on
// edge casts a segment: its one edge normal still separates.
bool MeetsRectangle(const btVector3& a, const btVector3& b, const btVector3& c, btScalar x0, btScalar z0,
                    btScalar x1, btScalar z1) {
  const btVector3* v[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const btVector3& p = *v[i];
    const btVector3& q = *v[(i + 1) % 3];
    const btVector3& r = *v[(i + 2) % 3];
    const btScalar nx = -(q.z() - p.z()), nz = q.x() - p.x();
    const btScalar len = std::sqrt(nx * nx + nz * nz);
    // An upright edge casts a point, which has no normal to separate along.
    if (len < btScalar(1e-9)) continue;
    // Along this normal both ends of the edge project to 0 and the third corner to `side`, so the
    // triangle covers the span between them. The normal is not unit length, hence the margin times
    // `len`: for an edge from (0, 0) to (2, 0) and a third corner at z = 3, `side` is 6 and the
    // span is -0.002 to 6.002.
    const btScalar side = nx * (r.x() - p.x()) + nz * (r.z() - p.z());
    const btScalar lo = std::min(btScalar(0), side) - kMargin * len;
    const btScalar hi = std::max(btScalar(0), side) + kMargin * len;
    btScalar cmin = std::numeric_limits<btScalar>::max(), cmax = -cmin;
    for (const btScalar x : {x0, x1}) {
      for (const btScalar z : {z0, z1}) {
        const btScalar d = nx * (x - p.x()) + nz * (z - p.z());
        cmin = std::min(cmin, d);
        cmax = std::max(cmax, d);
      }
    }
    if (cmax < lo || cmin > hi) return false;
  }
  return true;
}

}  // namespace

// The mask keeps the sign bits of a negative iz out of the upper half, which belongs to ix: (1,
// -1) gives 0x00000001ffffffff.
std::uint64_t MeshRayGrid::Key(std::int64_t ix, std::int64_t iz) {
  return (static_cast<std::uint64_t>(ix) << 32) ^ (static_cast<std::uint64_t>(iz) & 0xffffffffu);
}

// Gives the inclusive column range under the triangle's bounds, widened by the margin. A triangle
// with a non-finite x or z returns false and leaves the outputs unset, so the building passes skip
// it and no column lists it.
bool MeshRayGrid::Bounds(std::uint32_t t, std::int64_t& ix0, std::int64_t& ix1, std::int64_t& iz0,
                         std::int64_t& iz1) const {
  const btVector3& a = vertices_[indices_[3 * t]];
  const btVector3& b = vertices_[indices_[3 * t + 1]];
  const btVector3& c = vertices_[indices_[3 * t + 2]];
  const btScalar minX = std::min({a.x(), b.x(), c.x()}) - kMargin,
                 maxX = std::max({a.x(), b.x(), c.x()}) + kMargin;
  const btScalar minZ = std::min({a.z(), b.z(), c.z()}) - kMargin,
                 maxZ = std::max({a.z(), b.z(), c.z()}) + kMargin;
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ))
    return false;
  ix0 = CellOf(minX), ix1 = CellOf(maxX), iz0 = CellOf(minZ), iz1 = CellOf(maxZ);
  return true;
}

// Tests only the triangle's edge axes, so (ix, iz) must come from within the range Bounds() gave.
// Outside it, a column could pass although the bounds are apart.
bool MeshRayGrid::Meets(std::uint32_t t, std::int64_t ix, std::int64_t iz) const {
  const btScalar x0 = static_cast<btScalar>(ix) * cell_, z0 = static_cast<btScalar>(iz) * cell_;
  return MeetsRectangle(vertices_[indices_[3 * t]], vertices_[indices_[3 * t + 1]],
                        vertices_[indices_[3 * t + 2]], x0 - kMargin, z0 - kMargin, x0 + cell_ + kMargin,
                        z0 + cell_ + kMargin);
}

MeshRayGrid::MeshRayGrid(const TriangleMesh& mesh, const btVector3& scale, btScalar cell)
    : cell_(cell > 0 ? cell : kCell), indices_(mesh.indices) {
  vertices_.reserve(mesh.vertices.size());
  for (const Vector3& v : mesh.vertices)
    vertices_.emplace_back(v.x * scale.x(), v.y * scale.y(), v.z * scale.z());
  const std::uint32_t count = static_cast<std::uint32_t>(mesh.triangleCount());
  testedBy_.assign(count, 0);

  // The grid's extent and how many columns the triangles' bounds cover (at least as many as
  // the lists will hold).
  std::int64_t x0 = std::numeric_limits<std::int64_t>::max(), x1 = std::numeric_limits<std::int64_t>::min();
  std::int64_t z0 = x0, z1 = x1;
  std::uint64_t covered = 0;
  for (std::uint32_t t = 0; t < count; ++t) {
    std::int64_t a, b, c, d;
    if (!Bounds(t, a, b, c, d)) continue;
    x0 = std::min(x0, a), x1 = std::max(x1, b), z0 = std::min(z0, c), z1 = std::max(z1, d);
    covered += static_cast<std::uint64_t>((b - a + 1) * (d - c + 1));
  }
  // `covered` is tested first because without any valid triangle the extents still hold their
  // start values and the subtractions would overflow. The limits on each side then keep the
  // product small enough to compute. The array may hold four times the covered columns plus 4096:
  // with 100 covered, up to 4496 columns are still dense.
  dense_ = covered > 0 && x1 - x0 < (1 << 20) && z1 - z0 < (1 << 20) &&
           static_cast<std::uint64_t>((x1 - x0 + 1) * (z1 - z0 + 1)) <= 4 * covered + 4096;
  if (!dense_) {
    BuildSparse();
    return;
  }
  x0_ = x0, z0_ = z0, nx_ = x1 - x0 + 1, nz_ = z1 - z0 + 1;
  // Rounded up, so columns left over at the far edges get a block of their own.
  bnx_ = (nx_ + kBlock - 1) / kBlock, bnz_ = (nz_ + kBlock - 1) / kBlock;
  const auto blocks = static_cast<std::size_t>(bnx_ * bnz_);
  ranges_.assign(static_cast<std::size_t>(nx_ * nz_), Range{0, 0});
  blockBuilt_.assign(blocks, 0);
  // Each block's triangles, counted out in rising order, and the most columns' worth of
  // them a block can list.
  blockStart_.assign(blocks + 1, 0);
  std::vector<std::uint64_t> blockCover(blocks, 0);
  const auto eachBlock = [&](std::uint32_t t, auto&& visit) {
    std::int64_t a, b, c, d;
    if (!Bounds(t, a, b, c, d)) return;
    for (std::int64_t bx = (a - x0_) / kBlock; bx <= (b - x0_) / kBlock; ++bx) {
      for (std::int64_t bz = (c - z0_) / kBlock; bz <= (d - z0_) / kBlock; ++bz) {
        // The part of the triangle's column range that lies inside this block, counted inclusively
        // on each axis. Summed over the blocks it gives the triangle's share of `covered`.
        const std::int64_t spanX =
            std::min(b, x0_ + (bx + 1) * kBlock - 1) - std::max(a, x0_ + bx * kBlock) + 1;
        const std::int64_t spanZ =
            std::min(d, z0_ + (bz + 1) * kBlock - 1) - std::max(c, z0_ + bz * kBlock) + 1;
        visit(static_cast<std::size_t>(bx * bnz_ + bz), static_cast<std::uint64_t>(spanX * spanZ));
      }
    }
  };
  // Counts go one slot further on, so the running sum below turns them into start offsets: blocks
  // with 2, 0 and 3 triangles give 0, 2, 2, 5. The second pass must visit the same blocks as this
  // one, or the offsets no longer fit.
  for (std::uint32_t t = 0; t < count; ++t) {
    eachBlock(t, [&](std::size_t block, std::uint64_t columns) {
      ++blockStart_[block + 1];
      blockCover[block] += columns;
    });
  }
  for (std::size_t i = 1; i < blockStart_.size(); ++i) blockStart_[i] += blockStart_[i - 1];
  blockTriangles_.resize(blockStart_.back());
  std::vector<std::uint32_t> next(blockStart_.begin(), blockStart_.end() - 1);
  for (std::uint32_t t = 0; t < count; ++t) {
    eachBlock(t, [&](std::size_t block, std::uint64_t) { blockTriangles_[next[block]++] = t; });
  }
  // Bounds cover at least as many columns as Meets() accepts, so building all blocks fits in this
  // room and rays do not make the list reallocate.
  lists_.reserve(static_cast<std::size_t>(covered));
  scratch_.reserve(static_cast<std::size_t>(*std::max_element(blockCover.begin(), blockCover.end())));
}

// Fills all columns at once, testing each column under a triangle's bounds. Sorting by key brings
// a column's entries together, so each run of equal keys becomes one range.
void MeshRayGrid::BuildSparse() {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
  const std::uint32_t count = static_cast<std::uint32_t>(testedBy_.size());
  for (std::uint32_t t = 0; t < count; ++t) {
    std::int64_t a, b, c, d;
    if (!Bounds(t, a, b, c, d)) continue;
    for (std::int64_t ix = a; ix <= b; ++ix) {
      for (std::int64_t iz = c; iz <= d; ++iz) {
        if (Meets(t, ix, iz)) entries.emplace_back(Key(ix, iz), t);
      }
    }
  }
  // Each column's triangles in rising order (the entries were made that way).
  std::sort(entries.begin(), entries.end());
  lists_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size();) {
    const std::uint64_t key = entries[i].first;
    const std::uint32_t begin = static_cast<std::uint32_t>(lists_.size());
    for (; i < entries.size() && entries[i].first == key; ++i) lists_.push_back(entries[i].second);
    cells_.emplace(key, Range{begin, static_cast<std::uint32_t>(lists_.size())});
  }
}

// Must run once per block, since a second run would append the same triangles again; the callers
// check `blockBuilt_` first. It writes to the shared lists although it is const, so rays on one
// grid must not be cast at the same time.
void MeshRayGrid::BuildBlock(std::size_t block) const {
  blockBuilt_[block] = 1;
  ++blocksBuilt_;
  const std::int64_t bx = static_cast<std::int64_t>(block) / bnz_,
                     bz = static_cast<std::int64_t>(block) % bnz_;
  // The last block on an axis can reach past the grid, so its final column is clipped to the
  // grid's edge.
  const std::int64_t cx0 = x0_ + bx * kBlock, cx1 = std::min(cx0 + kBlock, x0_ + nx_) - 1;
  const std::int64_t cz0 = z0_ + bz * kBlock, cz1 = std::min(cz0 + kBlock, z0_ + nz_) - 1;
  scratch_.clear();
  for (std::uint32_t i = blockStart_[block]; i < blockStart_[block + 1]; ++i) {
    const std::uint32_t t = blockTriangles_[i];
    std::int64_t a, b, c, d;
    // The result needs no check, because a triangle is put in `blockTriangles_` only after its
    // bounds were found valid.
    Bounds(t, a, b, c, d);
    for (std::int64_t ix = std::max(a, cx0); ix <= std::min(b, cx1); ++ix) {
      for (std::int64_t iz = std::max(c, cz0); iz <= std::min(d, cz1); ++iz) {
        if (Meets(t, ix, iz))
          scratch_.emplace_back(static_cast<std::uint32_t>((ix - cx0) * kBlock + (iz - cz0)), t);
      }
    }
  }
  // Counted out column by column; within a column the triangles keep their rising order.
  std::array<std::uint32_t, kBlock * kBlock + 1> start{};
  // Column numbers step by kBlock even in a clipped block; the slots past the grid's edge stay at
  // zero entries.
  for (const auto& e : scratch_) ++start[e.first + 1];
  const auto base = static_cast<std::uint32_t>(lists_.size());
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  lists_.resize(lists_.size() + scratch_.size());  // within the room made up front
  std::array<std::uint32_t, kBlock * kBlock> next{};
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (const auto& [column, t] : scratch_) lists_[base + next[column]++] = t;
  for (std::int64_t ix = cx0; ix <= cx1; ++ix) {
    for (std::int64_t iz = cz0; iz <= cz1; ++iz) {
      const auto column = static_cast<std::size_t>((ix - cx0) * kBlock + (iz - cz0));
      ranges_[static_cast<std::size_t>((ix - x0_) * nz_ + (iz - z0_))] = {base + start[column],
                                                                          base + start[column + 1]};
    }
  }
}

// Returns nullptr for a column that is empty or outside the grid. The dense path builds the block
// before reading its range, as an unbuilt column looks just like an empty one.
const MeshRayGrid::Range* MeshRayGrid::Column(std::int64_t ix, std::int64_t iz) const {
  if (!dense_) {
    const auto it = cells_.find(Key(ix, iz));
    return it == cells_.end() ? nullptr : &it->second;
  }
  if (ix < x0_ || ix >= x0_ + nx_ || iz < z0_ || iz >= z0_ + nz_) return nullptr;
  const auto block = static_cast<std::size_t>((ix - x0_) / kBlock * bnz_ + (iz - z0_) / kBlock);
  if (!blockBuilt_[block]) BuildBlock(block);
  const Range& r = ranges_[static_cast<std::size_t>((ix - x0_) * nz_ + (iz - z0_))];
  return r.begin == r.end ? nullptr : &r;
}

// Does nothing for the sparse layout, which has no blocks and is complete once constructed.
void MeshRayGrid::BuildAll() const {
  for (std::size_t b = 0; b < blockBuilt_.size(); ++b)
    if (!blockBuilt_[b]) BuildBlock(b);
}

std::size_t MeshRayGrid::blocksBuilt() const { return dense_ ? blocksBuilt_ : 1; }
std::size_t MeshRayGrid::blockCount() const { return dense_ ? blockBuilt_.size() : 1; }

bool MeshRayGrid::TestTriangle(std::uint32_t t, const btVector3& from, const btVector3& to, Hit& best) const {
  const btVector3& a = vertices_[indices_[3 * t]];
  const btVector3& b = vertices_[indices_[3 * t + 1]];
  const btVector3& c = vertices_[indices_[3 * t + 2]];
  const btVector3 n = (b - a).cross(c - a);
  // Front faces only: the segment must start in front of the plane and end behind it.
  const btScalar da = n.dot(from - a), db = n.dot(to - a);
  // Written as negated comparisons so that NaN is rejected too. A triangle without area has a zero
  // normal and fails here as well.
  if (!(da > 0) || !(db < 0)) return false;
  // The length of n cancels out: da = 3 and db = -1 put the crossing at 0.75 of the segment.
  const btScalar f = da / (da - db);
  // On equal fractions the triangle tested first stays the hit.
  if (!(f < best.fraction)) return false;
  const btVector3 p = from + (to - from) * f;
  // Inside, or a hair outside, every edge: a ray down a seam between two triangles is never
  // let through.
  const btScalar tolerance = btScalar(-1e-4) * n.length2();
  if ((a - p).cross(b - p).dot(n) < tolerance) return false;
  if ((b - p).cross(c - p).dot(n) < tolerance) return false;
  if ((c - p).cross(a - p).dot(n) < tolerance) return false;
  best.fraction = f;
  best.normal = n.normalized();
  best.triangle = static_cast<int>(t);
  return true;
}

// `limit` is a fraction of the segment and is capped at 1; zero, negative or NaN finds nothing.
// `hit` is written only when the result is true.
bool MeshRayGrid::Cast(const btVector3& from, const btVector3& to, btScalar limit, Hit& hit) const {
  if ((!dense_ && cells_.empty()) || !(limit > 0)) return false;
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(from[k]) || !std::isfinite(to[k])) return false;
  }
  // A triangle can be listed in several columns. Stamping it with this cast's number lets later
  // columns skip it without clearing `testedBy_` for each ray.
  if (++query_ == 0) {  // wrapped: no triangle may look tested already
    std::fill(testedBy_.begin(), testedBy_.end(), 0u);
    query_ = 1;
  }
  limit = std::min(limit, btScalar(1));
  Hit best;
  best.fraction = limit;
  bool found = false;

  // The columns the segment's x-z shadow crosses, in order along it.
  const btScalar dx = to.x() - from.x(), dz = to.z() - from.z();
  std::int64_t ix = CellOf(from.x()), iz = CellOf(from.z());
  const btVector3 end = from + (to - from) * limit;
  // Column borders between the start and the limit, plus one. It bounds the walk even if rounding
  // makes a step go astray; normally the break below ends it.
  const std::int64_t steps = std::llabs(CellOf(end.x()) - ix) + std::llabs(CellOf(end.z()) - iz) + 1;
  const btScalar inf = std::numeric_limits<btScalar>::infinity();
  const std::int64_t stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
  // Fractions of the segment at which the next x and z borders are crossed. With cell 2, from.x =
  // 3 and dx = 4, the start is in column 1, the border at x = 4 comes at 0.25 and later ones every
  // 0.5. An axis without movement gets infinity and is not stepped.
  btScalar nextX = dx != 0 ? (static_cast<btScalar>(ix + (dx > 0 ? 1 : 0)) * cell_ - from.x()) / dx : inf;
  btScalar nextZ = dz != 0 ? (static_cast<btScalar>(iz + (dz > 0 ? 1 : 0)) * cell_ - from.z()) / dz : inf;
  const btScalar deltaX = dx != 0 ? cell_ / std::fabs(dx) : inf,
                 deltaZ = dz != 0 ? cell_ / std::fabs(dz) : inf;

  for (std::int64_t s = 0; s <= steps; ++s) {
    if (const Range* column = Column(ix, iz)) {
      for (std::uint32_t i = column->begin; i < column->end; ++i) {
        const std::uint32_t t = lists_[i];
        if (testedBy_[t] == query_) continue;
        testedBy_[t] = query_;
        found |= TestTriangle(t, from, to, best);
      }
    }
    // A hit inside this column is nearer than anything in the columns after it.
    const btScalar leave = std::min(nextX, nextZ);
    // The hit may lie in a later column than the one that listed its triangle, so the walk goes on
    // until it reaches that fraction. Without a hit `best.fraction` is still the limit, which ends
    // the walk there, and a vertical ray stops after its one column because `leave` is infinite.
    if (leave >= best.fraction) break;
    // On a tie, where the ray passes through a column corner, z is stepped first and x follows in
    // the next round.
    if (nextX < nextZ) {
      ix += stepX;
      nextX += deltaX;
    } else {
      iz += stepZ;
      nextZ += deltaZ;
    }
  }
  if (found) hit = best;
  return found;
}

}  // namespace platform::physics_detail
