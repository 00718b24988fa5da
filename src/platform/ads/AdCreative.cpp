#include "platform/ads/AdCreative.h"

#include <array>
#include <string_view>

#include "platform/core/Random.h"

namespace platform {

namespace {

constexpr std::array<std::string_view, 10> kFirst = {"Pocket", "Sunny", "Turbo", "Moss",  "Pixel",
                                                     "Cloud",  "Lucky", "Tiny",  "Amber", "Cosmo"};
constexpr std::array<std::string_view, 10> kSecond = {"Farm",   "Puzzle", "Chef",  "Harbor",  "Quest",
                                                      "Garden", "Tower",  "Racer", "Kingdom", "Blocks"};
constexpr std::array<std::string_view, 6> kTaglines = {"Play free today",        "Thousands of levels",
                                                       "Build, match, win",      "Relax in five minutes",
                                                       "Challenge your friends", "New season out now"};
constexpr std::array<std::string_view, 3> kCalls = {"Install", "Play now", "Learn more"};
constexpr std::array<std::string_view, 4> kShapes = {"circle", "rounded", "rect", "rounded:48"};
// Panel colours of the house style: dark fills with one bright accent each.
constexpr std::array<unsigned, 5> kBackgrounds = {0x14213D, 0x1B2A41, 0x22313F, 0x2B193D, 0x0F3B3A};
constexpr std::array<unsigned, 5> kAccents = {0xFF8A00, 0x1FB5AD, 0xFFC83D, 0xE5484D, 0x7BD389};

template <class A>
auto Pick(Random& random, const A& items) {
  return items[static_cast<std::size_t>(random.NextInt(0, static_cast<int>(items.size())))];
}

}  // namespace

AdCreative AdCreative::Generate(Random& random, AdKind kind, bool testUnit) {
  AdCreative c;
  c.title = std::string(Pick(random, kFirst)) + " " + std::string(Pick(random, kSecond));
  c.tagline = std::string(Pick(random, kTaglines));
  c.callToAction = kind == AdKind::Rewarded ? "Watch to earn your reward" : std::string(Pick(random, kCalls));
  c.background = Color::Hex(Pick(random, kBackgrounds));
  c.accent = Color::Hex(Pick(random, kAccents));
  c.shape = std::string(Pick(random, kShapes));
  c.test = testUnit;
  return c;
}

}  // namespace platform
