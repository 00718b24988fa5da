/*
 * Breaks a label's text into positioned words and blanks, and searches for a size at which they
 * fit a box. Set rebuilds the whole layout for one size, FitsIn measures the result, and Fit
 * repeats the two at shrinking sizes, leaving the last attempt in place. The pieces are views into
 * parsed_ or the label's text, so they last only until the next Set or a change to that text.
 */
#include "platform/ui/TextLayout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "platform/ui/Label.h"
#include "platform/ui/UiFonts.h"

namespace platform {
namespace {
// Half a pixel of slack: a line that fills its box exactly still fits.
constexpr float kSlack = 0.5f;
}  // namespace

bool TextLayout::Set(const Label& label, float px, float boxWidth) {
  px_ = px;
  runs_.clear();
  pieces_.clear();
  lineWidths_.assign(1, 0.0f);
  if (label.richText) {
    parsed_ = RichText::Parse(label.text, label.color, label.bold);
    for (const TextRun& t : parsed_) runs_.push_back({t.text, t.color, t.bold});
  } else {
    runs_.push_back({label.text, label.color, label.bold});
  }
  int line = 0;
  float x = 0.0f;
  for (const RunView& run : runs_) {
    ImFont* font = UiFonts::Get(px, run.bold);
    if (!font) return false;
    std::string_view t = run.text;
    while (!t.empty()) {
      if (t[0] == '\n') {
        ++line;
        x = 0.0f;
        lineWidths_.push_back(0.0f);
        t.remove_prefix(1);
        continue;
      }
      const bool space = t[0] == ' ';
      std::size_t n = 0;
      while (n < t.size() && t[n] != '\n' && (t[n] == ' ') == space) ++n;
      const std::string_view word = t.substr(0, n);
      t.remove_prefix(n);
      const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x;
      // The x > 0 test keeps a word wider than the box on the line it starts, overflowing, instead
      // of adding an empty line before it.
      if (label.wrap && !space && x > 0.0f && x + w > boxWidth) {
        ++line;
        x = 0.0f;
        lineWidths_.push_back(0.0f);
      }
      if (space && x == 0.0f && line > 0) continue;  // no leading blanks on wrapped lines
      pieces_.push_back({word, run.color, font, x, w, line});
      x += w;
      // Only words set the width, so trailing blanks move the pen but do not widen the line.
      if (!space) lineWidths_[static_cast<std::size_t>(line)] = x;
    }
  }
  return true;
}

Vector2 TextLayout::size() const {
  const float widest = lineWidths_.empty() ? 0.0f : *std::max_element(lineWidths_.begin(), lineWidths_.end());
  const float lines = static_cast<float>(std::max<std::size_t>(1, lineWidths_.size()));
  // Three lines at 20 px take 20 * (1.18 * 2 + 1) = 67.2 px.
  return {widest, px_ * (kLineSpacing * (lines - 1.0f) + 1.0f)};
}

bool TextLayout::FitsIn(Vector2 box) const {
  const Vector2 s = size();
  return s.x <= box.x + kSlack && s.y <= box.y + kSlack;
}

bool TextLayout::Fit(const Label& label, float px, Vector2 box) {
  if (!Set(label, px, box.x)) return false;
  if (FitsIn(box)) return true;
  // One line shrinks in proportion (then a step or two for the nearest baked size's metrics);
  // wrapped text re-breaks at every step.
  const float floor = px * kMinShrink;
  const Vector2 s = size();
  float next = px * std::min(box.x / std::max(s.x, 1.0f), box.y / std::max(s.y, 1.0f));
  // Smaller wrapped text may also need fewer lines, so the proportional guess could shrink it too
  // far; the search starts no lower than 90%.
  if (label.wrap) next = std::max(next, px * 0.9f);
  for (int step = 0; step < 24; ++step) {
    // Each try is at least 3% smaller than the last until it meets the floor. As 0.97 to the 23rd
    // power is below 0.5, 24 steps are enough to get there.
    const float tried = std::max(std::min(next, px_ * 0.97f), floor);
    if (!Set(label, tried, box.x)) return false;
    if (FitsIn(box)) return true;
    if (tried <= floor) return false;
    next = tried * (label.wrap ? 0.94f : 0.98f);
  }
  return FitsIn(box);
}

}  // namespace platform
