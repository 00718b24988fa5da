#include "platform/render/StillFrame.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// A draw list's arrays, live or remembered.
struct ListView {
  const ImDrawCmd* cmd;
  std::size_t cmds;
  const ImDrawIdx* idx;
  std::size_t indices;
  const ImDrawVert* vtx;
  std::size_t vertices;
};

ListView View(const ImDrawList& l) {
  return {l.CmdBuffer.Data, static_cast<std::size_t>(l.CmdBuffer.Size),
          l.IdxBuffer.Data, static_cast<std::size_t>(l.IdxBuffer.Size),
          l.VtxBuffer.Data, static_cast<std::size_t>(l.VtxBuffer.Size)};
}

bool SameClipAndTexture(const ImDrawCmd& a, const ImDrawCmd& b) {
  return a.TextureId == b.TextureId && a.ClipRect.x == b.ClipRect.x && a.ClipRect.y == b.ClipRect.y &&
         a.ClipRect.z == b.ClipRect.z && a.ClipRect.w == b.ClipRect.w && a.UserCallback == nullptr &&
         b.UserCallback == nullptr;
}

bool SameVertex(const ImDrawVert& a, const ImDrawVert& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The scissor the GL backend sets for a command (window units are pixels, origin at the
// top left): the same integer arithmetic, in GL's rows.
StillFrame::Rect Scissor(const ImVec4& clip, int height) {
  const int x = static_cast<int>(clip.x);
  const int y = static_cast<int>(static_cast<float>(height) - clip.w);
  const int w = static_cast<int>(clip.z - clip.x), h = static_cast<int>(clip.w - clip.y);
  if (clip.z <= clip.x || clip.w <= clip.y) return {};
  return {x, y, x + w, y + h};
}

StillFrame::Rect Intersect(const StillFrame::Rect& a, const StillFrame::Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The triangles' indices [from, to) of `l`: where they may draw, a rectangle per command.
void AddDamage(const ListView& l, std::size_t from, std::size_t to, int height,
               std::vector<StillFrame::Rect>& rects) {
  for (std::size_t c = 0; c < l.cmds; ++c) {
    const ImDrawCmd& cmd = l.cmd[c];
    const std::size_t a = std::max<std::size_t>(cmd.IdxOffset, from);
    const std::size_t b = std::min<std::size_t>(cmd.IdxOffset + cmd.ElemCount, to);
    if (a >= b) continue;
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (std::size_t k = a; k < b; ++k) {
      const std::size_t v = static_cast<std::size_t>(l.idx[k]) + cmd.VtxOffset;
      if (v >= l.vertices) continue;
      const ImVec2 p = l.vtx[v].pos;
      lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
      hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
    }
    if (lo[0] > hi[0]) continue;
    // A pixel is drawn when its centre is inside a triangle: within a pixel of the box.
    const StillFrame::Rect box{
        static_cast<int>(std::floor(lo[0])) - 1, height - static_cast<int>(std::ceil(hi[1])) - 1,
        static_cast<int>(std::ceil(hi[0])) + 1, height - static_cast<int>(std::floor(lo[1])) + 1};
    const StillFrame::Rect r = cmd.UserCallback ? box : Intersect(box, Scissor(cmd.ClipRect, height));
    if (!r.empty()) rects.push_back(r);
  }
}

std::size_t CommonPrefixOf(const ListView& a, const ListView& b) {
  std::size_t limit = std::min(a.indices, b.indices);
  // The commands alike up to the first that differs; within one alike but for its length,
  // the shorter one's indices.
  for (std::size_t i = 0; i < std::min(a.cmds, b.cmds); ++i) {
    const ImDrawCmd& x = a.cmd[i];
    const ImDrawCmd& y = b.cmd[i];
    if (!SameClipAndTexture(x, y) || x.VtxOffset != y.VtxOffset || x.IdxOffset != y.IdxOffset) {
      limit = std::min<std::size_t>(limit, std::min(x.IdxOffset, y.IdxOffset));
      break;
    }
    if (x.ElemCount != y.ElemCount) {
      limit = std::min<std::size_t>(limit, x.IdxOffset + std::min(x.ElemCount, y.ElemCount));
      break;
    }
  }
  limit = static_cast<std::size_t>(std::mismatch(a.idx, a.idx + limit, b.idx).first - a.idx);
  // The prefix ends at the first index that reaches a vertex that changed.
  const std::size_t vertices = std::min(a.vertices, b.vertices);
  const std::size_t changed =
      static_cast<std::size_t>(std::mismatch(a.vtx, a.vtx + vertices, b.vtx, SameVertex).first - a.vtx);
  for (std::size_t c = 0; c < a.cmds && a.cmd[c].IdxOffset < limit; ++c) {
    const std::size_t end = std::min<std::size_t>(limit, a.cmd[c].IdxOffset + a.cmd[c].ElemCount);
    for (std::size_t k = a.cmd[c].IdxOffset; k < end; ++k) {
      if (static_cast<std::size_t>(a.idx[k]) + a.cmd[c].VtxOffset >= changed) {
        limit = k;
        break;
      }
    }
  }
  return limit - limit % 3;  // whole triangles
}

// Walks a list's triangles from the last one back.
struct TriangleCursor {
  const ListView& l;
  std::size_t end;  // one past the current triangle's indices
  std::size_t cmd;

  explicit TriangleCursor(const ListView& list) : l(list), end(list.indices), cmd(list.cmds) { Seek(); }
  // The command holding the triangle before `end`; false when there is none.
  bool Seek() {
    while (cmd > 0 && (end < 3 || l.cmd[cmd - 1].IdxOffset > end - 3 || l.cmd[cmd - 1].ElemCount == 0)) --cmd;
    return cmd > 0 && end >= 3 && end <= l.cmd[cmd - 1].IdxOffset + l.cmd[cmd - 1].ElemCount;
  }
  const ImDrawCmd& command() const { return l.cmd[cmd - 1]; }
  const ImDrawVert* Vertex(int k) const {
    const std::size_t v =
        static_cast<std::size_t>(l.idx[end - 3 + static_cast<std::size_t>(k)]) + command().VtxOffset;
    return v < l.vertices ? &l.vtx[v] : nullptr;
  }
};

std::size_t CommonSuffixOf(const ListView& a, const ListView& b, std::size_t prefix) {
  TriangleCursor x(a), y(b);
  std::size_t same = 0;
  while (x.end >= prefix + 3 && y.end >= prefix + 3 && x.Seek() && y.Seek()) {
    if (!SameClipAndTexture(x.command(), y.command())) break;
    bool alike = true;
    for (int k = 0; k < 3 && alike; ++k) {
      const ImDrawVert* p = x.Vertex(k);
      const ImDrawVert* q = y.Vertex(k);
      alike = p && q && SameVertex(*p, *q);
    }
    if (!alike) break;
    ++same;
    x.end -= 3;
    y.end -= 3;
  }
  return same;
}

// Each triangle's command, for a list whose commands follow one another through its indices.
void CommandsOfTriangles(const ListView& l, std::vector<std::uint32_t>& out) {
  out.assign(l.indices / 3, 0);
  for (std::size_t c = 0; c < l.cmds; ++c) {
    const std::size_t end = std::min<std::size_t>(l.indices, l.cmd[c].IdxOffset + l.cmd[c].ElemCount);
    for (std::size_t t = l.cmd[c].IdxOffset / 3; t < end / 3; ++t) out[t] = static_cast<std::uint32_t>(c);
  }
}

// Whether triangle t of `a` draws what triangle u of `b` does.
bool SameTriangle(const ListView& a, const std::vector<std::uint32_t>& ca, std::size_t t, const ListView& b,
                  const std::vector<std::uint32_t>& cb, std::size_t u) {
  const ImDrawCmd& x = a.cmd[ca[t]];
  const ImDrawCmd& y = b.cmd[cb[u]];
  if (!SameClipAndTexture(x, y)) return false;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t p = static_cast<std::size_t>(a.idx[3 * t + k]) + x.VtxOffset;
    const std::size_t q = static_cast<std::size_t>(b.idx[3 * u + k]) + y.VtxOffset;
    if (p >= a.vertices || q >= b.vertices || !SameVertex(a.vtx[p], b.vtx[q])) return false;
  }
  return true;
}

}  // namespace

bool StillFrame::OverlayDamage(const ImDrawList& list, int height, std::vector<Rect>& rects) {
  if (!remembered_) return false;
  const ListView now = View(list);
  const ListView last{lastCmd_.data(), lastCmd_.size(), lastIdx_.data(),
                      lastIdx_.size(), lastVtx_.data(), lastVtx_.size()};
  const std::size_t prefix = CommonPrefixOf(now, last);
  const std::size_t suffix = 3 * CommonSuffixOf(now, last, prefix);
  // Between the parts alike at both ends, the runs of triangles that differ: after each, the
  // walk picks up again where a few triangles in a row match, within a short look ahead in
  // either list (a widget that changed in place, grew, shrank, came or went) or, failing
  // that, as far on as it takes, so that two changes far apart in the list are two small
  // rectangles, not one spanning all between.
  CommandsOfTriangles(now, nowCmds_);
  CommandsOfTriangles(last, lastCmds_);
  constexpr std::size_t kLook = 96, kRun = 3;  // triangles
  const std::size_t endI = (now.indices - suffix) / 3, endJ = (last.indices - suffix) / 3;
  const auto same = [&](std::size_t t, std::size_t u) {
    return SameTriangle(now, nowCmds_, t, last, lastCmds_, u);
  };
  const auto run = [&](std::size_t t, std::size_t u) {
    for (std::size_t k = 0; k < kRun; ++k) {
      if (t + k >= endI || u + k >= endJ) return t + k == endI && u + k == endJ;
      if (!same(t + k, u + k)) return false;
    }
    return true;
  };
  std::size_t i = prefix / 3, j = prefix / 3;
  while (i < endI && j < endJ) {
    if (same(i, j)) {
      ++i, ++j;
      continue;
    }
    std::size_t di = 0, dj = 0;
    bool found = false;
    for (std::size_t sum = 1; sum <= 2 * kLook && !found; ++sum) {
      for (std::size_t a = 0; a <= sum && !found; ++a) {
        if (a > kLook || sum - a > kLook || i + a > endI || j + sum - a > endJ) continue;
        if (run(i + a, j + sum - a)) di = a, dj = sum - a, found = true;
      }
    }
    // Beyond the look ahead, along the lines where one list moves on d > kLook triangles and
    // the other `a`: a run changed in place (a = d: an animated widget's every vertex) or one
    // that came or went (a = 0), however long; failing those, one that came or went next to
    // a short change in the other list (0 < a <= kLook).
    const auto beyond = [&](std::size_t lo, std::size_t hi, bool inPlace) {
      for (std::size_t d = kLook + 1; i + d <= endI || j + d <= endJ; ++d) {
        if (inPlace && i + d <= endI && j + d <= endJ && run(i + d, j + d)) {
          di = dj = d;
          return true;
        }
        for (std::size_t a = lo; a <= hi; ++a) {
          if (i + d <= endI && j + a <= endJ && run(i + d, j + a)) {
            di = d, dj = a;
            return true;
          }
          if (j + d <= endJ && i + a <= endI && run(i + a, j + d)) {
            di = a, dj = d;
            return true;
          }
        }
      }
      return false;
    };
    if (!found) found = beyond(0, 0, true) || beyond(1, kLook, false);
    if (!found) break;
    AddDamage(now, 3 * i, 3 * (i + di), height, rects);
    AddDamage(last, 3 * j, 3 * (j + dj), height, rects);
    i += di, j += dj;
  }
  AddDamage(now, 3 * i, 3 * endI, height, rects);
  AddDamage(last, 3 * j, 3 * endJ, height, rects);
  return true;
}

void StillFrame::Remember(const ImDrawList& list) {
  lastCmd_.assign(list.CmdBuffer.begin(), list.CmdBuffer.end());
  lastIdx_.assign(list.IdxBuffer.begin(), list.IdxBuffer.end());
  lastVtx_.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
  remembered_ = true;
}

void StillFrame::Keep(int w, int h) {
  if (w != width_ || h != height_ || !fbo_) {
    Release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      Release();
      return;
    }
    width_ = w;
    height_ = h;
  }
  KeepRect({0, 0, w, h});
  kept_ = true;
}

void StillFrame::KeepRect(const Rect& r) {
  if (!fbo_ || r.empty()) return;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void StillFrame::Restore() const {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void StillFrame::Forget() {
  kept_ = false;
  remembered_ = false;
}

void StillFrame::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  fbo_ = color_ = 0;
  width_ = height_ = 0;
  kept_ = false;
}

void StillFrame::DrawClipped(ImDrawData& data, const Rect& clip, int height) {
  const auto lists = static_cast<std::size_t>(std::max(0, data.CmdListsCount));
  if (clipped_.size() < lists) clipped_.resize(lists);
  for (std::size_t n = 0; n < lists; ++n) {
    ImVector<ImDrawCmd>& out = clipped_[n];
    out.resize(0);
    for (const ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer) {
      if (cmd.UserCallback) {
        out.push_back(cmd);
        continue;
      }
      const Rect r = Intersect(Scissor(cmd.ClipRect, height), clip);
      if (r.empty()) continue;
      ImDrawCmd part = cmd;
      part.ClipRect = ImVec4(static_cast<float>(r.x0), static_cast<float>(height - r.y1),
                             static_cast<float>(r.x1), static_cast<float>(height - r.y0));
      out.push_back(part);
    }
    data.CmdLists[n]->CmdBuffer.swap(out);
  }
  ImGui_ImplOpenGL3_RenderDrawData(&data);
  for (std::size_t n = 0; n < lists; ++n) data.CmdLists[n]->CmdBuffer.swap(clipped_[n]);
}

}  // namespace platform
