#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// An axis-aligned box, in the space of whatever it bounds.
struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return (max - min) * 0.5f; }
  bool Contains(Vector3 p, float slack = 0.0f) const;
};

// A run of indices drawn with one material (material i of a renderer draws sub-mesh i;
// renderers with more materials than sub-meshes draw the last one again).
struct SubMesh {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

// Triangle geometry in metres, kept on the CPU so headless runs, colliders and tests read it
// directly; the renderer uploads it and uploads again whenever version() changes. Arrays are
// parallel: normals, colours and uvs each have one entry per position (or are empty), and
// every three indices make a counter-clockwise triangle seen from its front.
class Mesh {
 public:
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> subMeshes;  // empty: one sub-mesh covering every index

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  std::size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
  SubMesh subMesh(std::size_t i) const;

  const Bounds& bounds() const { return bounds_; }
  std::uint64_t version() const { return version_; }
  // Call after editing the arrays: recomputes the bounds and asks for a fresh upload.
  void MarkModified();

  // Adds `other` moved by `transform` (normals by its inverse transpose) as part of the
  // last sub-mesh; fills colours/uvs with white/zero where one side lacks them.
  void Append(const Mesh& other, const Matrix4& transform = Matrix4(1.0f));
  // Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
  void RecalculateNormals();
  // Whether every triangle's three normals agree (flat shading: a face's light is the same
  // all over it); true without normals.
  bool FlatShaded() const;
  // Empty when the arrays agree with each other; else what is wrong, for a log line.
  std::string Validate() const;

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

}  // namespace platform
