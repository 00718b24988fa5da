#pragma once
#include <epoxy/gl.h>

#include <cstdint>

namespace platform {

// The sun's shadow map: a square 16-bit depth texture with hardware comparison (for
// sampler2DShadow lookups, bilinear PCF) and the framebuffer that draws into it. It wraps
// around (GL_REPEAT): the renderer keeps it from frame to frame addressed in texels of the
// light plane modulo its size (see ShadowCache), so a lookup adds the box's origin and lets
// the texture wrap. Needs the GL context current; Release (Ensure(0)) must run before it goes.
class ShadowMap {
 public:
  // Makes the map `size` texels per side, or frees it for 0; nothing when it is already so.
  void Ensure(int size);
  void Release() { Ensure(0); }

  int size() const { return size_; }
  bool exists() const { return size_ > 0; }
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return texture_; }
  // Counts the textures made: another value, and the texels held before are gone.
  std::uint64_t generation() const { return generation_; }

 private:
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
