/*
 * Chooses the main camera and turns a camera's pose into matrices. Enabling and disabling maintain
 * the RenderRegistry list that MainOf searches, while WorldToClip takes view() and chains
 * WorldToView and Projection.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

CameraView CameraView::Mix(const CameraView& a, const CameraView& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quaternion rb = b.rotation;
  // q and -q are the same rotation; flipping the sign picks the shorter arc, so 0 to 350 degrees
  // turns 10 back.
  if (glm::dot(a.rotation, rb) < 0.0f) rb = -rb;
  return {a.position + (b.position - a.position) * t, glm::normalize(glm::slerp(a.rotation, rb, t)),
          a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
}

Camera* Camera::main() { return World::HasCurrent() ? MainOf(World::Current()) : nullptr; }

Camera* Camera::MainOf(World& world) {
  auto* registry = world.GetSystem<RenderRegistry>();
  if (!registry) return nullptr;
  for (Camera* c : registry->cameras()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return registry->cameras().empty() ? nullptr : registry->cameras().front();
}

CameraView Camera::view() const {
  if (const auto* director = gameObject().GetComponent<CameraDirector>()) {
    if (director->isActiveAndEnabled() && director->hasView()) return director->shownView();
  }
  return {transform().position(), transform().rotation(), fieldOfView};
}

Matrix4 Camera::WorldToView(const CameraView& v) {
  // Inverse of the camera's rigid pose (scale ignored).
  const glm::mat3 r = glm::mat3_cast(glm::conjugate(v.rotation));
  // The inverse of x -> R x + p is R^T x - R^T p. An unrotated camera at z = -10 sees the origin
  // at z = 10.
  Matrix4 m(r);
  m[3] = Vector4(-(r * v.position), 1.0f);
  return m;
}

Matrix4 Camera::Projection(float aspect, float fieldOfViewDegrees) const {
  const float fov = glm::radians(std::clamp(fieldOfViewDegrees, 1.0f, 179.0f));
  // Keeps the depth range positive: near 0.3 with far 0.1 uses far 0.3003.
  const float nearZ = std::max(1e-4f, nearClipPlane);
  const float farZ = std::max(nearZ * 1.001f, farClipPlane);
  // OpenGL's projection looks down -z; ours looks down +z, so flip z first.
  return glm::perspective(fov, std::max(1e-4f, aspect), nearZ, farZ) *
         glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
}

Vector4 Camera::WorldToClip(Vector3 world, float aspect) const {
  const CameraView v = view();
  // Applied right to left, without the perspective divide: w is the forward distance, negative
  // behind the camera.
  return Projection(aspect, v.fieldOfView) * WorldToView(v) * Vector4(world, 1.0f);
}

void Camera::OnEnable() { RenderRegistry::Of(gameObject().world()).Add(*this); }
void Camera::OnDisable() { RenderRegistry::Of(gameObject().world()).Remove(*this); }

}  // namespace platform
