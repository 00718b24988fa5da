#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// Triangles for a static mesh collider, in the collider object's local space. Build with
// Welded(): vertices closer than `tolerance` become one, so pieces authored separately
// share edges and the seams between them ride as internal edges (no bump for wheels).
struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from the front

  std::size_t triangleCount() const { return indices.size() / 3; }

  // Merges coincident vertices and drops degenerate triangles. Fails (returns false with
  // `error` set) when an index is out of range or the index count is not a multiple of 3.
  static bool Welded(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices,
                     TriangleMesh& out, std::string& error, float tolerance = 1e-4f);
};

}  // namespace platform
