#include "platform/render/ShadowMap.h"

#include <algorithm>

namespace platform {

void ShadowMap::Ensure(int size) {
  if (size == size_) return;
  if (texture_) glDeleteTextures(1, &texture_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  texture_ = fbo_ = 0;
  size_ = size;
  drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
  currentX0_ = currentY0_ = currentX1_ = currentY1_ = 0;
  if (size <= 0) return;
  glGenTextures(1, &texture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16-bit depth: the light's box is 6 shadow radii deep (about 250 m), so a step is ~4 mm,
  // well inside the polygon offset; half the bytes of a 24-bit map to clear and fill.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  MarkDrawn(0, 0, size, size);  // a new texture's texels are undefined
}

void ShadowMap::ClearDrawn(int x0, int y0, int x1, int y1) {
  const int cx0 = std::max(x0, drawnX0_), cy0 = std::max(y0, drawnY0_);
  const int cx1 = std::min(x1, drawnX1_), cy1 = std::min(y1, drawnY1_);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(cx0, cy0, cx1 - cx0, cy1 - cy0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // What was drawn outside the cleared part stays marked (the rectangle stays whole: it may
  // hold clean texels, never an unmarked drawn one).
  if (cx0 == drawnX0_ && cy0 == drawnY0_ && cx1 == drawnX1_ && cy1 == drawnY1_)
    drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
}

void ShadowMap::MarkDrawn(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, size_);
  y1 = std::min(y1, size_);
  if (x0 >= x1 || y0 >= y1) return;
  if (drawnX0_ >= drawnX1_ || drawnY0_ >= drawnY1_) {
    drawnX0_ = x0, drawnY0_ = y0, drawnX1_ = x1, drawnY1_ = y1;
    return;
  }
  drawnX0_ = std::min(drawnX0_, x0);
  drawnY0_ = std::min(drawnY0_, y0);
  drawnX1_ = std::max(drawnX1_, x1);
  drawnY1_ = std::max(drawnY1_, y1);
}

void ShadowMap::MarkCurrent(int x0, int y0, int x1, int y1) {
  currentX0_ = x0, currentY0_ = y0, currentX1_ = x1, currentY1_ = y1;
}

bool ShadowMap::Holds(int x0, int y0, int x1, int y1) const {
  if (x0 >= x1 || y0 >= y1) return true;
  return x0 >= currentX0_ && y0 >= currentY0_ && x1 <= currentX1_ && y1 <= currentY1_;
}

}  // namespace platform
