#pragma once
#include <epoxy/gl.h>

namespace platform {

// Where the 3D scene is drawn: a multisampled colour and depth-stencil framebuffer resolved
// into the window's at the end of the scene, or the window's own framebuffer (0) when the
// quality level asks for no multisampling or the driver cannot give it. Needs the GL context
// current; Release must run before it goes.
class SceneTarget {
 public:
  // The most samples the driver allows; 1 keeps every frame on the window's framebuffer.
  void LimitSamples(int maxSamples) { maxSamples_ = maxSamples; }
  int maxSamples() const { return maxSamples_; }

  // Makes the target `samples` deep (clamped to the limit; 1 or less: none) and w x h
  // pixels; nothing when it is already so. A driver that refuses the framebuffer leaves the
  // game without multisampling from then on, rather than without a picture.
  void Ensure(int samples, int w, int h);
  void Release() { Ensure(0, 0, 0); }

  GLuint framebuffer() const { return fbo_; }  // 0: the window's
  // Copies the multisampled picture into the window's framebuffer (nothing without one).
  void Resolve() const;

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int samples_ = 0, width_ = 0, height_ = 0;
  int maxSamples_ = 1;
};

}  // namespace platform
