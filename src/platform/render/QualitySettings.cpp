#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <array>

#include "platform/core/World.h"

namespace platform {

namespace {
// Indices are stored ("Quality"), so a new level goes at the end.
constexpr std::array<QualityLevel, 4> kLevels{{
    {"Low", 1024, 2, 1, 220.0f},
    {"Medium", 2048, 2, 2, 400.0f},
    {"High", 4096, 2, 4, 700.0f},
    {"No shadows", 0, 2, 1, 220.0f, false},  // Low without the shadow pass, for the weakest GPUs
}};

// Below the levels: Low; above them: High, the best there is (not the last added).
int ClampLevel(int index) {
  if (index < 0) return 0;
  return index < static_cast<int>(kLevels.size()) ? index : QualitySettings::kHighLevel;
}
}  // namespace

QualitySettings& QualitySettings::Of(World& world) {
  if (auto* s = world.GetSystem<QualitySettings>()) return *s;
  return world.AddSystem<QualitySettings>();
}

void QualitySettings::SetLevel(int index) {
  level_ = ClampLevel(index);
  chosen_ = true;
}
void QualitySettings::Suggest(int index) { suggested_ = ClampLevel(index); }
int QualitySettings::SuggestedLevel() { return Of(World::Current()).suggestedLevel(); }

void QualitySettings::SetQualityLevel(int index) { Of(World::Current()).SetLevel(index); }
int QualitySettings::GetQualityLevel() { return Of(World::Current()).level(); }

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> out;
    for (const auto& l : kLevels) out.emplace_back(l.name);
    return out;
  }();
  return kNames;
}

int QualitySettings::levelCount() { return static_cast<int>(kLevels.size()); }
const QualityLevel& QualitySettings::Level(int index) { return kLevels[ClampLevel(index)]; }

}  // namespace platform
