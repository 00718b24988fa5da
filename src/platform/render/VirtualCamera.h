#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/CameraView.h"

namespace platform {

// A scene camera the CameraDirector can show (a level's intro camera, the win camera):
// live while enabled and active in the hierarchy. The director shows the live one with the
// highest priority; of equal priorities, the one that went live last.
class VirtualCamera final : public Component {
 public:
  int priority = 10;
  float fieldOfView = 50.0f;  // vertical, degrees

  CameraView view() const;
  std::uint64_t activationSerial() const { return serial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t serial_ = 0;
};

}  // namespace platform
