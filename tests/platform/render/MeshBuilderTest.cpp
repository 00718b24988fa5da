/*
 * Checks generated meshes by their geometry rather than against stored data: extents, counts, unit
 * normals and triangles wound to agree with their normals. A table of shapes runs through one
 * shared loop, and further tests cover flat shading, a bad height grid, appending under a
 * transform and splitting into tiles. The last test builds a mesh and a collider from the same
 * heights and compares the two surfaces. Only that one needs a world; the others work on mesh data
 * alone.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/HeightfieldCollider.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace {

using platform::Bounds;
using platform::Color;
using platform::Mesh;
using platform::MeshBuilder;
using platform::Vector3;

// One row of the shape table. The loop calls build after setting the trace with the shape's name,
// so whatever fails from there on is reported under that name.
struct Shape {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> build;
  Vector3 min, max;
  int vertices;  // -1: not pinned
  int indices;
  bool convex;  // every normal points away from the centre
};

void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(MeshBuilder, ShapesHaveTheirSizeCountsAndOutwardFacingTriangles) {
  const Color red = Color::Hex(0xE5484D);
  const std::vector<Shape> shapes = {
      {"box",
       [&] {
         // Red is captured by reference, so this lambda must not outlive the test. The counts are
         // 6 faces x 4 corners = 24 vertices and 6 x 2 triangles x 3 = 36 indices: faces share no
         // corners, because each needs its own normal.
         return MeshBuilder::Box({2, 4, 6}, red);
       },
       {-1, -2, -3},
       {1, 2, 3},
       24,
       36,
       true},
      {"wedge",
       [] {
         // Two triangular ends and three quads: 2 x 3 + 3 x 4 = 18 vertices and 2 x 3 + 3 x 6 = 24
         // indices.
         return MeshBuilder::Wedge({2, 1, 4});
       },
       {-1, -0.5f, -2},
       {1, 0.5f, 2},
       18,
       24,
       true},
      {"cylinder",
       [] { return MeshBuilder::Cylinder(0.5f, 2, 8); },
       {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f},
       8 * 3 + 8 * 4 + 8 * 3,
       8 * 3 + 8 * 6 + 8 * 3,
       true},
      {"smooth cylinder",
       [] { return MeshBuilder::Cylinder(0.5f, 2, 8, Color::White(), true); },
       {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f},
       6 * 9,
       -1,
       true},
      {"sphere",
       [] { return MeshBuilder::Sphere(1.5f, 12, 8); },
       {-1.5f, -1.5f, -1.5f},
       {1.5f, 1.5f, 1.5f},
       -1,
       -1,
       true},
      {"smooth sphere",
       [] { return MeshBuilder::Sphere(1, 12, 8, Color::White(), true); },
       {-1, -1, -1},
       {1, 1, 1},
       9 * 13,
       -1,
       true},
      {"capsule",
       [] { return MeshBuilder::Capsule(0.25f, 1.5f, 12, 4); },
       {-0.25f, -0.75f, -0.25f},
       {0.25f, 0.75f, 0.25f},
       -1,
       -1,
       true},
      {"torus",
       [] { return MeshBuilder::Torus(1, 0.25f, 16, 8); },
       {-1.25f, -0.25f, -1.25f},
       {1.25f, 0.25f, 1.25f},
       16 * 8 * 4,
       16 * 8 * 6,
       false},
      {"plane",
       [] { return MeshBuilder::Plane(10, 20, 4, 2); },
       {-5, 0, -10},
       {5, 0, 10},
       5 * 3,
       4 * 2 * 6,
       false},
      {"quarter pipe",
       [] { return MeshBuilder::QuarterPipe(3, 2, 6); },
       {-1.5f, 0, 0},
       {1.5f, 2, 2},
       6 * 4 + 4 + 4 + 2 * 6 * 3,
       -1,
       false},
      {"heightfield",
       [] {
         // 3 columns and 2 rows of samples make 2 x 1 cells of 5, so x spans 10 and z spans 5,
         // both centred, while y keeps the heights as given. Two triangles a cell with no shared
         // vertices give 12 vertices and 12 indices.
         return MeshBuilder::Heightfield({0, 1, 0, 0, 2, 0}, 3, 2, 5);
       },
       {-5, 0, -2.5f},
       {5, 2, 2.5f},
       12,
       12,
       false},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const auto mesh = s.build();
    // A failed ASSERT leaves the whole test, not just this round, so the shapes after it go
    // unchecked.
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Validate(), "");
    ExpectNear(mesh->bounds().min, s.min, "min");
    ExpectNear(mesh->bounds().max, s.max, "max");
    if (s.vertices >= 0) {
      EXPECT_EQ(mesh->vertexCount(), static_cast<std::size_t>(s.vertices));
    }
    if (s.indices >= 0) {
      EXPECT_EQ(mesh->indices.size(), static_cast<std::size_t>(s.indices));
    }
    // The loops below look up normals with position indices, so the arrays must match in length
    // before they run.
    ASSERT_EQ(mesh->normals.size(), mesh->vertexCount());
    ASSERT_EQ(mesh->colors.size(), mesh->vertexCount());
    ASSERT_EQ(mesh->uvs.size(), mesh->vertexCount());
    for (const Vector3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    const Vector3 center = mesh->bounds().center();
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
      const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
      // The cross product points to the side from which a, b, c run counter-clockwise, and its
      // length is twice the triangle's area, so zero length means the corners coincide or lie on
      // one line.
      const Vector3 face =
          glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
      ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
      // Summing the three corner normals serves flat and smooth shapes alike: on a smooth one no
      // single corner normal need match the face.
      const Vector3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
      ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3 << " wound against its normal";
      if (s.convex) {
        const Vector3 mid = (mesh->positions[a] + mesh->positions[b] + mesh->positions[c]) / 3.0f;
        // The dot product is how far the triangle's plane lies outside the centre of the bounds,
        // for example 1 for the +x face of the 2 x 4 x 6 box. The wedge's slope runs through that
        // centre and gives 0, hence the small negative tolerance. A torus cannot pass, as the
        // inside of its ring faces the centre.
        ASSERT_GE(glm::dot(glm::normalize(face), mid - center), -1e-5f)
            << "triangle " << i / 3 << " faces inward";
      }
    }
  }
  EXPECT_EQ(MeshBuilder::Box({1, 1, 1}, red)->colors.front(), red);
}

TEST(MeshBuilder, FlatShapesGiveEachFaceOneNormal) {
  // A flat box has exactly six distinct normals; a ramp's slope normal leans back toward -z.
  const auto box = MeshBuilder::Box({1, 1, 1});
  // Normals closer than 1e-5 count as the same one, so rounding cannot inflate the count.
  std::vector<Vector3> distinct;
  for (const Vector3& n : box->normals) {
    bool seen = false;
    for (const Vector3& d : distinct) seen = seen || glm::distance(d, n) < 1e-5f;
    if (!seen) distinct.push_back(n);
  }
  EXPECT_EQ(distinct.size(), 6u);
  const auto wedge = MeshBuilder::Wedge({1, 1, 1});
  bool slope = false;
  for (const Vector3& n : wedge->normals) {
    // The unit wedge slopes at 45 degrees, so its slope normal is about (0, 0.71, -0.71) and
    // clears both limits.
    if (n.y > 0.5f && n.z < -0.5f) slope = true;
  }
  EXPECT_TRUE(slope);
  // A quarter pipe's riding surface faces up at its entry and toward -z at its lip.
  const auto pipe = MeshBuilder::QuarterPipe(2, 3, 8);
  EXPECT_GT(pipe->normals.front().y, 0.9f);
  // The riding surface comes first, with four vertices a step, so 7 * 4 = 28 is the first vertex
  // of the eighth and last step.
  EXPECT_LT(pipe->normals[7 * 4].z, -0.9f);
}

TEST(Mesh, FlatShadedTellsFlatShapesFromSmoothOnes) {
  // The renderer lights flat-shaded meshes per vertex: a smooth one taken for flat would show
  // its facets.
  Mesh bare;
  // A mesh with positions and indices but no normals; the table expects it to count as flat.
  bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  bare.indices = {0, 1, 2};
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    bool flat;
  };
  const Case cases[] = {
      {"box", MeshBuilder::Box({1, 2, 3}), true},
      {"flat cylinder", MeshBuilder::Cylinder(0.5f, 2.0f, 12), true},
      {"flat sphere", MeshBuilder::Sphere(1.0f), true},
      {"heightfield", MeshBuilder::Heightfield({0, 1, 0, 2, 0, 1, 0, 1, 0}, 3, 3, 1.0f), true},
      {"smooth sphere", MeshBuilder::Sphere(1.0f, 16, 10, Color::White(), true), false},
      {"capsule (smooth)", MeshBuilder::Capsule(0.3f, 1.5f), false},
      {"no normals", std::make_shared<Mesh>(bare), true},
  };
  // EXPECT rather than ASSERT, so one wrong shape does not hide the results of the others.
  for (const Case& c : cases) EXPECT_EQ(c.mesh->FlatShaded(), c.flat) << c.what;
}

TEST(MeshBuilder, HeightfieldFollowsHeightsAndRejectsABadGrid) {
  const auto flat =
      MeshBuilder::Heightfield(std::vector<float>(9, 3.0f), 3, 3, 2.0f, Color::Green(), Color::Red());
  for (const Vector3& p : flat->positions) EXPECT_FLOAT_EQ(p.y, 3.0f);
  for (const Color& c : flat->colors) EXPECT_EQ(c, Color::Green());
  // The single cell climbs 10 over a width of 1, about 84 degrees, so both of its triangles are
  // steep.
  const auto cliff = MeshBuilder::Heightfield({0, 0, 10, 10}, 2, 2, 1.0f, Color::Green(), Color::Red());
  for (const Color& c : cliff->colors) EXPECT_EQ(c, Color::Red()) << "steep faces take the steep colour";

  cranked::test::LogCapture logged;
  // A reference, not a copy: it is bound before the warning is logged and must show the line that
  // arrives later.
  const std::vector<std::string>& warnings = logged.lines();
  // Three heights for a grid that needs 2 x 2 = 4. The result is an empty mesh rather than a null
  // pointer, so callers can still dereference it.
  const auto bad = MeshBuilder::Heightfield({1, 2, 3}, 2, 2, 1.0f);
  logged.Stop();
  EXPECT_EQ(bad->vertexCount(), 0u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("2 x 2"), std::string::npos) << warnings[0];
}

TEST(Mesh, AppendMovesGeometryAndKeepsMirroredTrianglesFacingOut) {
  Mesh combined;
  const auto box = MeshBuilder::Box({1, 1, 1});
  combined.Append(*box, glm::translate(platform::Matrix4(1.0f), Vector3(10, 0, 0)));
  // Scaling x by -1 mirrors the box, which reverses the turn of its triangles. Append has to swap
  // the winding back, or the faces would point against their transformed normals.
  combined.Append(*box, glm::scale(platform::Matrix4(1.0f), Vector3(-1, 1, 1)));
  EXPECT_EQ(combined.vertexCount(), 48u);
  EXPECT_EQ(combined.Validate(), "");
  ExpectNear(combined.bounds().max, {10.5f, 0.5f, 0.5f}, "max");
  for (std::size_t i = 0; i < combined.indices.size(); i += 3) {
    const auto a = combined.indices[i], b = combined.indices[i + 1], c = combined.indices[i + 2];
    const Vector3 face = glm::cross(combined.positions[b] - combined.positions[a],
                                    combined.positions[c] - combined.positions[a]);
    // One corner's normal is enough here, because the corners of a flat box face all carry the
    // same one.
    EXPECT_GT(glm::dot(face, combined.normals[a]), 0.0f) << "triangle " << i / 3;
  }
  Mesh broken;
  broken.positions = {{0, 0, 0}};
  // With a single vertex the only valid index is 0, so the 1 is the first value past the end.
  broken.indices = {0, 0, 1};
  EXPECT_NE(broken.Validate().find("out of range"), std::string::npos);
}

TEST(MeshBuilder, TilesKeepEveryTriangleOnceAndTheSubMeshLayout) {
  // 100 m x 60 m of terrain, then two boxes in a second sub-mesh at opposite corners.
  Mesh source = *MeshBuilder::Heightfield(std::vector<float>(11 * 7, 1.0f), 11, 7, 10.0f);
  const std::size_t groundIndices = source.indices.size();
  source.subMeshes = {{0, static_cast<std::uint32_t>(groundIndices)}};
  // The second sub-mesh starts empty at the end of the ground. The appended boxes must extend it,
  // since the sums below expect their 2 x 36 = 72 indices there and the ground's count unchanged.
  source.subMeshes.push_back({static_cast<std::uint32_t>(groundIndices), 0});
  const auto box = MeshBuilder::Box({1, 1, 1});
  source.Append(*box, glm::translate(platform::Matrix4(1.0f), Vector3(-48, 0, -28)));
  source.Append(*box, glm::translate(platform::Matrix4(1.0f), Vector3(48, 0, 28)));

  const auto tiles = MeshBuilder::Tiles(source, 40.0f);
  // 100 / 40 = 2.5 and 60 / 40 = 1.5 round up to 3 and 2.
  ASSERT_EQ(tiles.size(), 6u) << "3 x 2 tiles of 40 m";
  std::size_t ground = 0, boxes = 0;
  for (const auto& t : tiles) {
    EXPECT_EQ(t->Validate(), "");
    // A tile keeps both sub-meshes even where one has no triangles, as in tiles without a box, so
    // a sub-mesh number means the same in every tile.
    ASSERT_EQ(t->subMeshCount(), 2u);
    ground += t->subMesh(0).indexCount;
    boxes += t->subMesh(1).indexCount;
    // Triangles are not cut at tile borders, so one may reach past the square by up to a cell of
    // 10.
    EXPECT_LE(t->bounds().size().x, 40.0f + 10.0f) << "a tile spans its square and a cell";
  }
  // Equal sums show that no triangle was dropped at a border or put into two tiles.
  EXPECT_EQ(ground, groundIndices);
  EXPECT_EQ(boxes, 2u * box->indices.size());

  EXPECT_EQ(MeshBuilder::Tiles(*box, 40.0f).size(), 1u);
  // An empty mesh yields no tiles at all, not one empty tile.
  EXPECT_TRUE(MeshBuilder::Tiles(Mesh{}, 40.0f).empty());
}

}  // namespace

// What the terrain draws is what its collider holds: every drawn triangle lies on the
// collider's surface (the two split each cell along the same diagonal).
TEST(MeshBuilder, AHeightfieldIsDrawnAsItsColliderHoldsIt) {
  cranked::test::TestWorld tw;
  const int columns = 5, rows = 4;
  const float cell = 10.0f;
  std::vector<float> heights;
  // Row by row, the order both builders read. The heights are uneven on purpose: the first cell
  // has corners 0 and 6, then 9 and 0, so its middle is at 0 along one diagonal and at 7.5 along
  // the other, and a mismatched split shows.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) heights.push_back(static_cast<float>((c * 7 + r * 13) % 5) * 3.0f);
  auto& collider = platform::GameObject::Create("Hills").AddComponent<platform::HeightfieldCollider>();
  ASSERT_TRUE(collider.SetHeights(columns, rows, cell, heights));
  const auto mesh = MeshBuilder::Heightfield(heights, columns, rows, cell);
  // The mesh is centred; the collider's first sample sits at its origin.
  const Vector3 offset(0.5f * cell * static_cast<float>(columns - 1), 0.0f,
                       0.5f * cell * static_cast<float>(rows - 1));
  // 4 x 3 cells x 6 indices = 72, which is 24 triangles.
  ASSERT_EQ(mesh->indices.size(), static_cast<std::size_t>((columns - 1) * (rows - 1) * 6));
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const Vector3 center = (mesh->positions[mesh->indices[i]] + mesh->positions[mesh->indices[i + 1]] +
                            mesh->positions[mesh->indices[i + 2]]) /
                               3.0f +
                           offset;
    // The centroid lies strictly inside its triangle, away from the shared edges where both ways
    // of splitting a cell would agree.
    EXPECT_NEAR(center.y, collider.SampleHeight(center.x, center.z), 1e-3f) << "triangle " << i / 3;
  }
}
