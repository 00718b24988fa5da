#pragma once
#include <memory>
#include <vector>

#include "platform/math/Types.h"
#include "platform/render/Mesh.h"

namespace platform {

// Generated meshes in metres. Every vertex gets `color` (shown when the material uses vertex
// colours), uvs run 0..1 across each face or surface, and triangles face outward. "Flat"
// meshes give every face its own vertices and face normal, the low-poly look; "smooth" ones
// share vertices with analytic normals. Unless stated, a shape is centred on its origin.
class MeshBuilder {
 public:
  // `size` = full extents along x, y, z. 24 vertices, 36 indices.
  static std::shared_ptr<Mesh> Box(Vector3 size, Color color = Color::White());
  // A ramp filling the box of `size`: it rises along +z from the bottom of its -z face to
  // the top of its +z face (a vertical back wall there).
  static std::shared_ptr<Mesh> Wedge(Vector3 size, Color color = Color::White());
  // Axis y. `segments` around (at least 3).
  static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16,
                                        Color color = Color::White(), bool smooth = false);
  // A ring around the y axis in the xz plane.
  static std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int majorSegments = 24,
                                     int minorSegments = 12, Color color = Color::White(),
                                     bool smooth = false);
  // Axis y; `height` is the whole length including both caps (at least 2 x radius).
  static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int capRings = 4,
                                       Color color = Color::White(), bool smooth = true);
  static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 10,
                                      Color color = Color::White(), bool smooth = false);
  // Facing +y in the xz plane: `width` along x, `length` along z, divided into a grid.
  static std::shared_ptr<Mesh> Plane(float width, float length, int divisionsX = 1, int divisionsZ = 1,
                                     Color color = Color::White());
  // Terrain from a height grid: heights[row * columns + column] in metres, columns along x,
  // rows along z, `cellSize` metres apart, centred in xz; each cell is split as
  // HeightfieldCollider splits it. Flat-shaded; each triangle is
  // coloured from `flat` to `steep` by its slope. A grid smaller than 2 x 2, or heights that
  // do not match it, gives an empty mesh and a warning naming the mismatch.
  static std::shared_ptr<Mesh> Heightfield(const std::vector<float>& heights, int columns, int rows,
                                           float cellSize, Color flat = Color::White(),
                                           Color steep = Color::White());
  // A concave quarter-circle ramp of `radius`, `width` along x: it starts level on the
  // ground at z = 0 and curves up to vertical at z = radius, y = radius. Origin at the middle
  // of the entry edge on the ground; closed by a back wall, a bottom and two sides.
  static std::shared_ptr<Mesh> QuarterPipe(float width, float radius, int segments = 12,
                                           Color color = Color::White());

  // Cuts a large mesh into square tiles of `tileSize` metres in its own xz plane, so that a
  // renderer per tile lets culling drop what is out of view or far from the sun's shadow box.
  // Each triangle goes whole to the tile of its centroid (nothing is split or lost); tiles
  // keep the source's sub-mesh layout (so the same materials apply) and come back in row
  // order without empty ones. A mesh that fits one tile comes back as one copy.
  static std::vector<std::shared_ptr<Mesh>> Tiles(const Mesh& mesh, float tileSize);
};

}  // namespace platform
