#pragma once
// What the track's parts share in how they are drawn: the riding line's palette, flat
// materials, level-sized meshes cut into tiles, and transform helpers for appended parts.
#include <memory>

#include "platform/math/Types.h"

namespace platform {
class GameObject;
class Material;
class Mesh;
}  // namespace platform

namespace cranked {

// The palette of the riding line: the surface is the calmest, lightest thing in view.
struct TrackPalette {
  static constexpr platform::Color kSurface = platform::Color::Hex(0xDCE0E6);
  static constexpr platform::Color kSurfaceAlt = platform::Color::Hex(0xD2D7DE);
  static constexpr platform::Color kKerbRed = platform::Color::Hex(0xE5484D);
  static constexpr platform::Color kKerbWhite = platform::Color::Hex(0xF7F7F7);
  static constexpr platform::Color kRampOrange = platform::Color::Hex(0xFF9A2E);
  static constexpr platform::Color kChevronYellow = platform::Color::Hex(0xFFC83D);
  static constexpr platform::Color kChevronDark = platform::Color::Hex(0x2B2B33);
  static constexpr platform::Color kSide = platform::Color::Hex(0x8D95A3);
  static constexpr platform::Color kTeal = platform::Color::Hex(0x1FB5AD);
  static constexpr platform::Color kWater = platform::Color::Hex(0x1B5FB8);
};

// A plain material that multiplies the mesh's vertex colours by `c`.
std::shared_ptr<platform::Material> FlatMaterial(platform::Color c, const char* name,
                                                 float smoothness = 0.15f);

// A level-sized mesh drawn as 50 m tiles, one renderer each under `holder`, so culling drops
// the parts out of view or away from the sun's shadow box instead of drawing all of it. A world
// without visuals gets none.
void AddTiledLook(platform::GameObject& holder, const platform::Mesh& mesh,
                  const std::shared_ptr<platform::Material>& material, bool castShadows = true);

// A flat-shaded quad a-b-c-d, counter-clockwise seen from the front.
void AddQuad(platform::Mesh& m, platform::Vector3 a, platform::Vector3 b, platform::Vector3 c,
             platform::Vector3 d, platform::Color color);

platform::Matrix4 MakeMatrix(platform::Vector3 position, platform::Quaternion rotation,
                             platform::Vector3 scale);

}  // namespace cranked
