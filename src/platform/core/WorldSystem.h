#pragma once

namespace platform {

class Scene;

// A platform facility that takes part in the frame (physics, input, animation, rendering,
// audio, the ad network, scene loading, the preference store). Systems are owned by the
// World, called in the order they were added, and outlive every scene object.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeginFrame() {}                     // between frames: deliver queued outside events
  virtual void PhysicsStep(float /*dt*/) {}        // once per fixed step, after FixedUpdate
  virtual void Input() {}                          // after the fixed steps
  virtual void Animate() {}                        // after routines, before LateUpdate
  virtual void Render() {}                         // windowed runs only draw here
  virtual void EndFrame() {}                       // after end-of-frame routines and destroys
  virtual void OnSceneLoaded(Scene& /*scene*/) {}  // a new scene just went live
  virtual void OnQuit() {}                         // the run is ending (flush what must survive)
};

}  // namespace platform
