#include "platform/physics/detail/MeshRayGrid.h"

#include <algorithm>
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
    if (len < btScalar(1e-9)) continue;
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

std::uint64_t MeshRayGrid::Key(std::int64_t ix, std::int64_t iz) {
  return (static_cast<std::uint64_t>(ix) << 32) ^ (static_cast<std::uint64_t>(iz) & 0xffffffffu);
}

MeshRayGrid::MeshRayGrid(const TriangleMesh& mesh, const btVector3& scale, btScalar cell)
    : cell_(cell > 0 ? cell : kCell), indices_(mesh.indices) {
  vertices_.reserve(mesh.vertices.size());
  for (const Vector3& v : mesh.vertices)
    vertices_.emplace_back(v.x * scale.x(), v.y * scale.y(), v.z * scale.z());
  const std::uint32_t count = static_cast<std::uint32_t>(mesh.triangleCount());
  testedBy_.assign(count, 0);

  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
  for (std::uint32_t t = 0; t < count; ++t) {
    const btVector3& a = vertices_[indices_[3 * t]];
    const btVector3& b = vertices_[indices_[3 * t + 1]];
    const btVector3& c = vertices_[indices_[3 * t + 2]];
    const btScalar minX = std::min({a.x(), b.x(), c.x()}) - kMargin,
                   maxX = std::max({a.x(), b.x(), c.x()}) + kMargin;
    const btScalar minZ = std::min({a.z(), b.z(), c.z()}) - kMargin,
                   maxZ = std::max({a.z(), b.z(), c.z()}) + kMargin;
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ))
      continue;
    for (std::int64_t ix = CellOf(minX); ix <= CellOf(maxX); ++ix) {
      for (std::int64_t iz = CellOf(minZ); iz <= CellOf(maxZ); ++iz) {
        const btScalar x0 = static_cast<btScalar>(ix) * cell_, z0 = static_cast<btScalar>(iz) * cell_;
        if (MeetsRectangle(a, b, c, x0 - kMargin, z0 - kMargin, x0 + cell_ + kMargin, z0 + cell_ + kMargin)) {
          entries.emplace_back(Key(ix, iz), t);
        }
      }
    }
  }
  // Each column's triangles in rising order (the entries were made that way). A grid of
  // columns not much bigger than the list is counted out in two passes; a sparse one sorts.
  lists_.reserve(entries.size());
  std::int64_t x0 = std::numeric_limits<std::int64_t>::max(), x1 = std::numeric_limits<std::int64_t>::min();
  std::int64_t z0 = x0, z1 = x1;
  for (const auto& [key, t] : entries) {
    const std::int64_t ix = static_cast<std::int32_t>(key >> 32),
                       iz = static_cast<std::int32_t>(key & 0xffffffffu);
    x0 = std::min(x0, ix), x1 = std::max(x1, ix), z0 = std::min(z0, iz), z1 = std::max(z1, iz);
  }
  const bool dense = !entries.empty() && x1 - x0 < (1 << 20) && z1 - z0 < (1 << 20) &&
                     (x1 - x0 + 1) * (z1 - z0 + 1) <= 4 * static_cast<std::int64_t>(entries.size()) + 4096;
  if (dense) {
    const std::int64_t width = z1 - z0 + 1;
    const auto slot = [&](std::uint64_t key) {
      const std::int64_t ix = static_cast<std::int32_t>(key >> 32),
                         iz = static_cast<std::int32_t>(key & 0xffffffffu);
      return static_cast<std::size_t>((ix - x0) * width + (iz - z0));
    };
    std::vector<std::uint32_t> start(static_cast<std::size_t>((x1 - x0 + 1) * width) + 1, 0);
    for (const auto& e : entries) ++start[slot(e.first) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    lists_.resize(entries.size());
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (const auto& [key, t] : entries) {
      const std::size_t c = slot(key);
      if (next[c] == start[c]) cells_.emplace(key, Range{start[c], start[c + 1]});  // at its first triangle
      lists_[next[c]++] = t;
    }
    return;
  }
  std::sort(entries.begin(), entries.end());
  for (std::size_t i = 0; i < entries.size();) {
    const std::uint64_t key = entries[i].first;
    const std::uint32_t begin = static_cast<std::uint32_t>(lists_.size());
    for (; i < entries.size() && entries[i].first == key; ++i) lists_.push_back(entries[i].second);
    cells_.emplace(key, Range{begin, static_cast<std::uint32_t>(lists_.size())});
  }
}

bool MeshRayGrid::TestTriangle(std::uint32_t t, const btVector3& from, const btVector3& to, Hit& best) const {
  const btVector3& a = vertices_[indices_[3 * t]];
  const btVector3& b = vertices_[indices_[3 * t + 1]];
  const btVector3& c = vertices_[indices_[3 * t + 2]];
  const btVector3 n = (b - a).cross(c - a);
  // Front faces only: the segment must start in front of the plane and end behind it.
  const btScalar da = n.dot(from - a), db = n.dot(to - a);
  if (!(da > 0) || !(db < 0)) return false;
  const btScalar f = da / (da - db);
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

bool MeshRayGrid::Cast(const btVector3& from, const btVector3& to, btScalar limit, Hit& hit) const {
  if (cells_.empty() || !(limit > 0)) return false;
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(from[k]) || !std::isfinite(to[k])) return false;
  }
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
  const std::int64_t steps = std::llabs(CellOf(end.x()) - ix) + std::llabs(CellOf(end.z()) - iz) + 1;
  const btScalar inf = std::numeric_limits<btScalar>::infinity();
  const std::int64_t stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
  btScalar nextX = dx != 0 ? (static_cast<btScalar>(ix + (dx > 0 ? 1 : 0)) * cell_ - from.x()) / dx : inf;
  btScalar nextZ = dz != 0 ? (static_cast<btScalar>(iz + (dz > 0 ? 1 : 0)) * cell_ - from.z()) / dz : inf;
  const btScalar deltaX = dx != 0 ? cell_ / std::fabs(dx) : inf,
                 deltaZ = dz != 0 ? cell_ / std::fabs(dz) : inf;

  for (std::int64_t s = 0; s <= steps; ++s) {
    if (const auto it = cells_.find(Key(ix, iz)); it != cells_.end()) {
      for (std::uint32_t i = it->second.begin; i < it->second.end; ++i) {
        const std::uint32_t t = lists_[i];
        if (testedBy_[t] == query_) continue;
        testedBy_[t] = query_;
        found |= TestTriangle(t, from, to, best);
      }
    }
    // A hit inside this column is nearer than anything in the columns after it.
    const btScalar leave = std::min(nextX, nextZ);
    if (leave >= best.fraction) break;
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
