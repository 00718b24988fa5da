/*
 * Keeps a framebuffer made of two multisampled renderbuffers, rebuilt when the sample count or
 * size changes, and blits its colour into framebuffer 0. Ensure stores what it built, which makes
 * a repeated call free and gives Resolve its rectangle. With no framebuffer built, fbo_ is 0 and
 * Resolve does nothing.
 */
#include "platform/render/SceneTarget.h"

#include <algorithm>

namespace platform {

void SceneTarget::Ensure(int samples, int w, int h) {
  // After a refused framebuffer maxSamples_ is 1, so a later request for 4 becomes 1, then 0, and
  // stops at the early return once the size matches.
  samples = std::min(samples, maxSamples_);
  if (samples <= 1) samples = 0;
  if (samples == samples_ && w == width_ && h == height_) return;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  samples_ = samples;
  width_ = w;
  height_ = h;
  if (samples == 0) return;
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    maxSamples_ = 1;
    samples_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::Resolve() const {
  if (!fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit from a multisampled framebuffer needs source and destination of equal size, so both use
  // the stored one.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace platform
