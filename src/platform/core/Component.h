#pragma once
#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Transform;
class World;

// A part attached to a GameObject. The World calls the lifecycle hooks:
//   Awake      once, when the object is first active in a live scene (even if disabled);
//   OnEnable   after Awake and on every change to "enabled and active in the hierarchy";
//   OnDisable  on every change away from that, and before OnDestroy;
//   OnDestroy  once, when the component or its object is destroyed (only if it woke).
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  // Components without an enabled switch of their own (Transform) ignore SetEnabled(false).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy of a live scene.
  bool isActiveAndEnabled() const { return notifiedEnabled_; }
  bool awoken() const { return awoken_; }
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  void RefreshActivation();  // brings awoken/enabled state in line with the hierarchy
  void Teardown();           // OnDisable (if enabled) then OnDestroy (if awoken)

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool notifiedEnabled_ = false;
  bool destroyRequested_ = false;
  bool tornDown_ = false;
};

}  // namespace platform
