#pragma once
#include <epoxy/gl.h>

namespace platform {

// The sun's shadow map: a square 16-bit depth texture with hardware comparison (for
// sampler2DShadow lookups, bilinear PCF) and the framebuffer that draws into it. It keeps
// the rectangle of texels drawn since the last clear, so a frame clears only that: every
// texel outside it still holds the clear value (on a software rasteriser a whole 4096-texel
// clear costs a fifth of a High frame). Needs the GL context current; Release (Ensure(0))
// must run before it goes.
class ShadowMap {
 public:
  // Makes the map `size` texels per side, or frees it for 0; nothing when it is already so.
  void Ensure(int size);
  void Release() { Ensure(0); }

  int size() const { return size_; }
  bool exists() const { return size_ > 0; }
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return texture_; }

  // With the map's framebuffer bound and depth writes on: clears the texels drawn since the
  // last clear (the whole map after Ensure made it), leaving the whole map at the far depth.
  void ClearDrawn();
  // Marks texels [x0, x1) x [y0, y1), clamped to the map, as drawn.
  void MarkDrawn(int x0, int y0, int x1, int y1);

 private:
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  int drawnX0_ = 0, drawnY0_ = 0, drawnX1_ = 0, drawnY1_ = 0;  // empty when x0 >= x1 or y0 >= y1
};

}  // namespace platform
