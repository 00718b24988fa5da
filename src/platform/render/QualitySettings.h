#pragma once
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class World;

// What one quality level asks of the renderer.
struct QualityLevel {
  const char* name;
  int shadowMapSize;  // texels per side of the sun's shadow map
  // Shadow lookups per side of a pixel's PCF kernel (1 to 3), each a hardware-filtered 2x2
  // comparison a texel and a half from the next: 2 blurs a shadow's edge over about three
  // texels; one shows each texel's step on the smaller maps.
  int shadowTaps;
  int msaaSamples;     // multisample count of the scene framebuffer; 1 = none
  float drawDistance;  // metres; objects whose bounds start farther away are not drawn
  // Whether the sun casts shadows. Without, the renderer skips the whole shadow pass (no
  // map is kept, drawn or sampled) and every object is lit as if in the sun.
  bool shadows = true;
};

// The graphics quality of the current World, by index: 0 low, 1 medium, 2 high (default),
// 3 no shadows (low with no shadow map at all: the renderer skips its whole shadow pass).
// Levels 0 to 2 grow in cost; level 3 costs least.
// Setting a level only records it, so it works headless; a running Renderer reads it every
// frame and rebuilds its shadow map and framebuffers when it changes.
class QualitySettings final : public WorldSystem {
 public:
  static constexpr int kHighLevel = 2;
  static constexpr int kDefaultLevel = kHighLevel;
  static constexpr int kNoShadowsLevel = 3;

  // An index below 0 is taken as Low, one above the levels as High.
  static void SetQualityLevel(int index);
  static int GetQualityLevel();
  static const std::vector<std::string>& names();
  static int levelCount();
  static const QualityLevel& Level(int index);  // clamped like SetQualityLevel
  static const QualityLevel& current() { return Level(GetQualityLevel()); }

  static QualitySettings& Of(World& world);
  // The level set, or the suggested one while none has been set (a suggestion that comes
  // later, when the renderer starts, still applies then).
  int level() const { return chosen_ ? level_ : suggested_; }
  void SetLevel(int index);

  // The level to start with when the player has not chosen one: kDefaultLevel unless the
  // renderer found this machine too slow for it (clamped like SetLevel).
  static int SuggestedLevel();
  int suggestedLevel() const { return suggested_; }
  void Suggest(int index);

 private:
  int level_ = kDefaultLevel;
  int suggested_ = kDefaultLevel;
  bool chosen_ = false;
};

}  // namespace platform
