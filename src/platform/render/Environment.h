#pragma once
#include "platform/core/Component.h"
#include "platform/render/SkySettings.h"

namespace platform {

// The sky and light of a scene, on any object of it. The renderer uses the most recently
// enabled one and default SkySettings when there is none.
class Environment final : public Component {
 public:
  Environment() = default;
  explicit Environment(const SkySettings& s) : settings(s) {}
  SkySettings settings;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
