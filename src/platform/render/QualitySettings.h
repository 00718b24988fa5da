#pragma once
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class World;

// What one quality level asks of the renderer.
struct QualityLevel {
  const char* name;
  int shadowMapSize;   // texels per side of the sun's shadow map
  int msaaSamples;     // multisample count of the scene framebuffer; 1 = none
  float drawDistance;  // metres; objects whose bounds start farther away are not drawn
  // Whether the sun casts shadows. Without, the renderer skips the whole shadow pass (no
  // map is kept, drawn or sampled) and every object is lit as if in the sun.
  bool shadows = true;
};

// The graphics quality of the current World, by index: 0 low, 1 medium, 2 high (default).
// Setting a level only records it, so it works headless; a running Renderer reads it every
// frame and rebuilds its shadow map and framebuffers when it changes.
class QualitySettings final : public WorldSystem {
 public:
  static constexpr int kDefaultLevel = 2;

  // An index outside [0, levelCount) is clamped to the nearest level.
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
