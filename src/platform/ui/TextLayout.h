#pragma once
#include <string_view>
#include <vector>

#include "platform/math/Types.h"
#include "platform/ui/RichText.h"

struct ImFont;

namespace platform {

class Label;

// A label's text set into lines exactly as the painter draws it: runs of one style broken
// into words, lines filled greedily (at word boundaries to the box's width when the label
// wraps), with the UI fonts' metrics. Needs a current ImGui context (see UiFonts); the
// layout tests make one without a window.
class TextLayout {
 public:
  // One word or blank of a run, with its pen position on its line (window pixels).
  struct Piece {
    std::string_view text;
    Color color;
    ImFont* font = nullptr;
    float x = 0.0f, width = 0.0f;
    int line = 0;
  };
  // Lines are this many times the pixel size apart.
  static constexpr float kLineSpacing = 1.18f;
  // Text shrinks to fit its box down to this fraction of its size, and no further.
  static constexpr float kMinShrink = 0.5f;

  // Sets `label`'s text at `px` window pixels; false when no font is available.
  bool Set(const Label& label, float px, float boxWidth);
  // The size the text was set at and the room it takes (widest line; the lines from the top
  // of the first to the foot of the last), window pixels.
  float pixels() const { return px_; }
  Vector2 size() const;
  bool FitsIn(Vector2 box) const;
  const std::vector<Piece>& pieces() const { return pieces_; }
  const std::vector<float>& lineWidths() const { return lineWidths_; }

  // Sets the text at `px`, or as much smaller (not below kMinShrink of it) as it takes to fit
  // `box`; returns whether it fits.
  bool Fit(const Label& label, float px, Vector2 box);

 private:
  struct RunView {
    std::string_view text;
    Color color;
    bool bold;
  };
  std::vector<TextRun> parsed_;
  std::vector<RunView> runs_;
  std::vector<Piece> pieces_;
  std::vector<float> lineWidths_;
  float px_ = 0.0f;
};

}  // namespace platform
