#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// One stretch of label text in a single style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool operator==(const TextRun&) const = default;
};

// The markup of rich labels: <b>...</b> and <color=#RRGGBB>...</color> (also #RRGGBBAA),
// nested freely. A tag that is not one of these, is malformed, or closes nothing stays as
// literal text, so a typo shows on screen instead of swallowing words; a tag left open
// runs to the end. Adjacent runs of one style are merged.
class RichText {
 public:
  static std::vector<TextRun> Parse(std::string_view markup, Color baseColor, bool baseBold);
};

}  // namespace platform
