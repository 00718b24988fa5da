#pragma once
#include "platform/math/Types.h"

namespace platform {

// The light and sky of a scene. Colours are as a designer picks them (sRGB hex); the renderer
// lights in linear space. Distances in metres.
struct SkySettings {
  Vector3 sunDirection{-0.5f, -0.75f, 0.3f};  // the way sunlight travels (need not be unit)
  Color sunColor = Color::Hex(0xFFF2DC);
  float sunIntensity = 0.95f;
  Color skyTopColor = Color::Hex(0x3F8EE0);
  Color skyHorizonColor = Color::Hex(0xCFE7F7);  // also the fog colour
  Color groundColor = Color::Hex(0x8C8A73);      // hemisphere light from below
  float ambientIntensity = 0.65f;
  float fogStart = 90.0f;
  float fogEnd = 520.0f;         // never beyond the quality level's draw distance
  float shadowDistance = 70.0f;  // metres around the view covered by the shadow map
  float shadowStrength = 0.8f;   // 0 no shadows .. 1 black shadows
};

}  // namespace platform
