/*
 * Turns loose triangles into a mesh with shared vertices. The input is checked first, then nearby
 * vertices are merged while `remap` records where each one went, and last the triangles are
 * rewritten through `remap`. `out` is emptied at the start, so a failed check leaves it empty;
 * empty input succeeds with an empty mesh.
 */
#include "platform/physics/TriangleMesh.h"

#include <cmath>
#include <unordered_map>

namespace platform {

bool TriangleMesh::Welded(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices,
                          TriangleMesh& out, std::string& error, float tolerance) {
  out.vertices.clear();
  out.indices.clear();
  if (indices.size() % 3 != 0) {
    error = "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    return false;
  }
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      error = "index " + std::to_string(indices[i]) + " at position " + std::to_string(i) +
              " is out of range (" + std::to_string(vertices.size()) + " vertices)";
      return false;
    }
  }
  for (const Vector3& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "a vertex is not finite";
      return false;
    }
  }
  // Vertices are merged through a grid of `tolerance` cells; neighbours in the 27 cells
  // around are compared so points near a cell border still meet.
  const float inv = 1.0f / tolerance;
  // Two points within `tolerance` lie at most one cell apart on each axis: with 1e-4, x = 0.00019
  // falls in cell 1 and x = 0.00021 in cell 2.
  auto cell = [&](float x) { return static_cast<std::int64_t>(std::floor(x * inv)); };
  // Different cells may share a key. That costs extra comparisons but no wrong merge, as the
  // distance decides.
  auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
    return static_cast<std::uint64_t>((x * 73856093) ^ (y * 19349663) ^ (z * 83492791));
  };
  std::unordered_multimap<std::uint64_t, std::uint32_t> grid;
  std::vector<std::uint32_t> remap(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector3 v = vertices[i];
    const std::int64_t cx = cell(v.x), cy = cell(v.y), cz = cell(v.z);
    std::int64_t found = -1;
    for (int dx = -1; dx <= 1 && found < 0; ++dx) {
      for (int dy = -1; dy <= 1 && found < 0; ++dy) {
        for (int dz = -1; dz <= 1 && found < 0; ++dz) {
          auto range = grid.equal_range(key(cx + dx, cy + dy, cz + dz));
          for (auto it = range.first; it != range.second; ++it) {
            if (glm::length(out.vertices[it->second] - v) <= tolerance) {
              found = it->second;
              break;
            }
          }
        }
      }
    }
    if (found < 0) {
      found = static_cast<std::int64_t>(out.vertices.size());
      // The first vertex of a cluster is kept unchanged and later ones are compared with it, so
      // the input order decides which point survives.
      out.vertices.push_back(v);
      grid.emplace(key(cx, cy, cz), static_cast<std::uint32_t>(found));
    }
    remap[i] = static_cast<std::uint32_t>(found);
  }
  out.indices.reserve(indices.size());
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = remap[indices[t]], b = remap[indices[t + 1]], c = remap[indices[t + 2]];
    // Merging can put two corners on one vertex, which leaves no area.
    if (a == b || b == c || a == c) continue;
    const Vector3 n = glm::cross(out.vertices[b] - out.vertices[a], out.vertices[c] - out.vertices[a]);
    // The length of n is twice the area, so this drops slivers up to about 5e-8 square units.
    // Their vertices stay in `out.vertices`.
    if (glm::dot(n, n) <= 1e-14f) continue;
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  return true;
}

}  // namespace platform
