#pragma once
#include <epoxy/gl.h>
#include <imgui/imgui.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The last frame's picture, kept so that a frame much like it is mended instead of drawn
// anew: the renderer redraws, with the scissor, only the rectangles where the scene or the
// overlay changed, and copies them back. A software rasteriser spends most of a menu frame
// shading a backdrop and panels of which only an idling rider and one pulsing label move.
//
// The overlay is compared with the last frame's draw list as drawn (triangles, vertices,
// textures and clip rectangles): the triangles between the part alike at its beginning and
// the part alike at its end changed, and where they lie, in either frame, is drawn anew.
// Pictures are the window framebuffer's pixels, copied 1:1, and a mended rectangle is drawn
// exactly as a whole frame would be there, so a mended frame is pixel for pixel the frame
// drawn anew. Needs the GL context current; Release must run before it goes.
class StillFrame {
 public:
  // Framebuffer pixels, GL's rows (from the bottom): [x0, x1) x [y0, y1).
  struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };

  // Adds the rectangles where `list` (drawn in a frame `height` pixels high, one window
  // unit a pixel) draws differently from the last remembered list: its changed triangles
  // and the ones they replace. False when there is no remembered list.
  bool OverlayDamage(const ImDrawList& list, int height, std::vector<Rect>& rects);
  // Keeps `list` for the next frame's comparison.
  void Remember(const ImDrawList& list);

  bool kept() const { return kept_; }
  // Copies the window's framebuffer (w x h pixels) whole, or one rectangle of it.
  void Keep(int w, int h);
  void KeepRect(const Rect& r);
  // Copies the kept picture into the window's framebuffer.
  void Restore() const;
  // Nothing kept or remembered: the next frame is drawn anew.
  void Forget();
  void Release();

  // Draws `data` through the GL backend with every clip rectangle cut to `clip` (window and
  // framebuffer of `height` pixels alike), exactly as drawing it whole draws there.
  void DrawClipped(ImDrawData& data, const Rect& clip, int height);

 private:
  GLuint fbo_ = 0, color_ = 0;
  int width_ = 0, height_ = 0;
  bool kept_ = false;

  bool remembered_ = false;
  std::vector<ImDrawCmd> lastCmd_;
  std::vector<ImDrawIdx> lastIdx_;
  std::vector<ImDrawVert> lastVtx_;
  std::vector<std::uint32_t> nowCmds_, lastCmds_;  // each triangle's command, for OverlayDamage
  // Kept between frames so a steady frame does not allocate.
  std::vector<ImVector<ImDrawCmd>> clipped_;
};

}  // namespace platform
