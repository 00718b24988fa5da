/*
 * Builds, merges and checks triangle geometry held in public arrays. Bounds and version follow
 * those arrays only through the methods here: MarkModified rescans every position, Append extends
 * the box, and RecalculateNormals raises the version alone because positions stay put. FlatShaded
 * and RecalculateNormals look vertices up by index without a range check, so the mesh has to
 * satisfy Validate first.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <string>

namespace platform {

bool Bounds::Contains(Vector3 p, float slack) const {
  return p.x >= min.x - slack && p.y >= min.y - slack && p.z >= min.z - slack && p.x <= max.x + slack &&
         p.y <= max.y + slack && p.z <= max.z + slack;
}

bool Mesh::FlatShaded() const {
  // Besides a mesh without normals, this covers a count that does not match, for which the lookups
  // below could run past the end.
  if (normals.size() != positions.size()) return true;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vector3 a = normals[indices[t]], b = normals[indices[t + 1]], c = normals[indices[t + 2]];
    if (std::max(glm::length(b - a), glm::length(c - a)) > 1e-4f) return false;
  }
  return true;
}

SubMesh Mesh::subMesh(std::size_t i) const {
  if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  // An index past the end gives the last sub-mesh: with two of them, 5 gives number 1. The empty
  // case is handled first because size() - 1 would wrap around.
  return subMeshes[std::min(i, subMeshes.size() - 1)];
}

void Mesh::MarkModified() {
  ++version_;
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  bounds_.min = bounds_.max = positions.front();
  for (const Vector3& p : positions) {
    bounds_.min = glm::min(bounds_.min, p);
    bounds_.max = glm::max(bounds_.max, p);
  }
}

void Mesh::Append(const Mesh& other, const Matrix4& transform) {
  // Taken before anything is added, as it shifts the other mesh's indices: with 4 vertices here,
  // its index 2 becomes 6.
  const auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; it
  // needs a transform that can be inverted.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // Keep the optional arrays parallel when only one side has them.
  const bool wantColors = !colors.empty() || !other.colors.empty();
  const bool wantUvs = !uvs.empty() || !other.uvs.empty();
  const bool wantNormals = !normals.empty() || !other.normals.empty();
  // Fills in the vertices already here, so that the values pushed below line up with their
  // positions.
  if (wantColors) colors.resize(base, Color::White());
  if (wantUvs) uvs.resize(base, Vector2(0.0f));
  if (wantNormals) normals.resize(base, Vector3(0, 1, 0));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vector3(transform * Vector4(other.positions[i], 1.0f)));
    if (wantNormals) {
      const Vector3 n = i < other.normals.size() ? other.normals[i] : Vector3(0, 1, 0);
      normals.push_back(glm::normalize(normalMatrix * n));
    }
    if (wantColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color::White());
    if (wantUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2(0.0f));
  }
  // A mirroring transform turns triangles inside out; swap two corners to keep them facing out.
  const bool flip = glm::determinant(glm::mat3(transform)) < 0.0f;
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    // With base 4, a triangle 0, 1, 2 goes in as 4, 5, 6, or as 4, 6, 5 when flipped.
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[i + (flip ? 2 : 1)]);
    indices.push_back(base + other.indices[i + (flip ? 1 : 2)]);
  }
  if (!subMeshes.empty()) {
    // Stretches the last sub-mesh to the new end of the indices. With an empty list nothing is
    // needed, since subMesh() then covers them all.
    subMeshes.back().indexCount = static_cast<std::uint32_t>(indices.size()) - subMeshes.back().indexStart;
  }
  // The bounds grow by the appended vertices only (rescanning every vertex made building a
  // long track quadratic); a mesh that was empty takes the new vertices' box.
  ++version_;
  for (std::size_t i = base; i < positions.size(); ++i) {
    if (i == 0) {
      bounds_.min = bounds_.max = positions[0];
    } else {
      bounds_.min = glm::min(bounds_.min, positions[i]);
      bounds_.max = glm::max(bounds_.max, positions[i]);
    }
  }
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3(0.0f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    const Vector3 n = glm::cross(b - a, c - a);  // length = twice the area
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  for (Vector3& n : normals) {
    const float len = glm::length(n);
    // A vertex used by no triangle, or whose triangles cancel out, has a sum near zero and gets
    // straight up instead of a division by zero.
    n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
  }
  ++version_;
}

std::string Mesh::Validate() const {
  const std::size_t n = positions.size();
  auto sized = [n](std::size_t s) { return s == 0 || s == n; };
  if (!sized(normals.size())) return "mesh '" + name + "': normals do not match positions";
  if (!sized(colors.size())) return "mesh '" + name + "': colours do not match positions";
  if (!sized(uvs.size())) return "mesh '" + name + "': uvs do not match positions";
  if (indices.size() % 3 != 0) return "mesh '" + name + "': index count is not a multiple of 3";
  for (std::uint32_t i : indices) {
    if (i >= n) return "mesh '" + name + "': index " + std::to_string(i) + " out of range";
  }
  for (const SubMesh& s : subMeshes) {
    // Added as size_t because a 32-bit sum could wrap to a small number and pass the test.
    if (static_cast<std::size_t>(s.indexStart) + s.indexCount > indices.size())
      return "mesh '" + name + "': sub-mesh runs past the indices";
  }
  return {};
}

}  // namespace platform
