#pragma once
#include <epoxy/gl.h>

namespace platform {

// The sun's shadow map: a square 16-bit depth texture with hardware comparison (for
// sampler2DShadow lookups, bilinear PCF) and the framebuffer that draws into it. It keeps
// a rectangle holding every texel drawn since it was last cleared, so a frame clears only
// what it will read and was drawn: every texel outside that rectangle still holds the clear
// value (on a software rasteriser a whole 4096-texel clear costs a fifth of a High frame).
// Needs the GL context current; Release (Ensure(0)) must run before it goes.
class ShadowMap {
 public:
  // Makes the map `size` texels per side, or frees it for 0; nothing when it is already so.
  void Ensure(int size);
  void Release() { Ensure(0); }

  int size() const { return size_; }
  bool exists() const { return size_ > 0; }
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return texture_; }

  // With the map's framebuffer bound and depth writes on: brings every texel of [x0, x1) x
  // [y0, y1) to the far depth, clearing only those drawn since they were last cleared (all
  // of them after Ensure made the map). Texels outside it are left as they are. Leaves the
  // scissor test off.
  void ClearDrawn(int x0, int y0, int x1, int y1);
  // Marks texels [x0, x1) x [y0, y1), clamped to the map, as drawn.
  void MarkDrawn(int x0, int y0, int x1, int y1);
  // The texels that hold the casters as they were last drawn: MarkCurrent records them
  // before a drawing (none after Ensure made the map anew); Holds tells whether [x0, x1) x
  // [y0, y1) lies within them (an empty rectangle always does).
  void MarkCurrent(int x0, int y0, int x1, int y1);
  bool Holds(int x0, int y0, int x1, int y1) const;

 private:
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  int drawnX0_ = 0, drawnY0_ = 0, drawnX1_ = 0, drawnY1_ = 0;  // empty when x0 >= x1 or y0 >= y1
  int currentX0_ = 0, currentY0_ = 0, currentX1_ = 0, currentY1_ = 0;
};

}  // namespace platform
