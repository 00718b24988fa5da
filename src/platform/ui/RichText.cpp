/*
 * Splits marked-up text into runs of one colour and weight. Parse scans from tag to tag, keeping a
 * stack of colours and a depth of bold, and emits the text between them; neighbouring pieces of
 * equal style merge into one run. Markup it can't use stays visible as text.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <optional>

namespace platform {
namespace {

std::optional<Color> HexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  unsigned value = 0;
  for (char c : hex) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isxdigit(u)) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
  }
  if (hex.size() == 6) return Color::Hex(value);
  // With eight digits the last two are alpha: FF8A0080 gives colour FF8A00 and alpha 128/255,
  // about 0.5.
  return Color::Hex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view s, Color baseColor, bool baseBold) {
  std::vector<TextRun> runs;
  // The base colour stays at the bottom: a closing tag pops only when more than one is stacked, so
  // back() is valid.
  std::vector<Color> colors{baseColor};
  int boldDepth = 0;
  auto emit = [&](std::string_view text) {
    if (text.empty()) return;
    const Color c = colors.back();
    const bool b = baseBold || boldDepth > 0;
    if (!runs.empty() && runs.back().color == c && runs.back().bold == b) {
      runs.back().text.append(text);
    } else {
      runs.push_back({std::string(text), c, b});
    }
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t open = s.find('<', i);
    if (open == std::string_view::npos) {
      emit(s.substr(i));
      break;
    }
    emit(s.substr(i, open - i));
    const std::size_t close = s.find('>', open);
    if (close == std::string_view::npos) {
      emit(s.substr(open));
      break;
    }
    const std::string_view tag = s.substr(open + 1, close - open - 1);
    bool understood = true;
    if (tag == "b") {
      ++boldDepth;
    } else if (tag == "/b" && boldDepth > 0) {
      --boldDepth;
    } else if (tag == "/color" && colors.size() > 1) {
      colors.pop_back();
    } else if (tag.starts_with("color=#")) {
      if (auto c = HexColor(tag.substr(7))) {
        colors.push_back(*c);
      } else {
        understood = false;
      }
    } else {
      understood = false;
    }
    if (understood) {
      i = close + 1;
    } else {
      emit("<");  // the rest of the would-be tag is ordinary text
      // Resumes just past the '<', so a real tag further on still counts: "a<<b>x" gives "a<" and
      // then a bold "x".
      i = open + 1;
    }
  }
  return runs;
}

}  // namespace platform
