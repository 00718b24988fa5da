#pragma once
#include "platform/core/Component.h"
#include "platform/render/CameraView.h"

namespace platform {

class World;

// A view into the world from its object's transform, looking along the object's forward
// (+z) axis with +y up and +x to the right of the picture.
class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // order among several cameras; the main one is drawn

  // The enabled, active camera tagged "MainCamera", else the first enabled one; nullptr when
  // the current World has none.
  static Camera* main();
  static Camera* MainOf(World& world);

  // What this camera shows now: its CameraDirector's view while that is switched on and
  // has one, else its own transform and field of view.
  CameraView view() const;
  // World to view space (x right, y up, z forward; the view looks along +z).
  static Matrix4 WorldToView(const CameraView& v);
  // View space to OpenGL clip space. The forward axis is flipped here, so a point to the
  // right of the view lands at positive x and the picture is not mirrored.
  Matrix4 Projection(float aspect, float fieldOfViewDegrees) const;
  // Clip-space position of a world point as this camera shows it.
  Vector4 WorldToClip(Vector3 world, float aspect) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
