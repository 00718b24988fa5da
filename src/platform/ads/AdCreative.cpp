/*
 * Builds a made-up ad from the caller's Random, so the same generator state gives the same ad.
 * Generate picks from the tables below one after another, has AdArt draw the icon from the chosen
 * motif, shape and colours, then takes the rating and download count from a second generator.
 * Changing the order or length of a table, or the order of the draws, changes what existing seeds
 * show.
 */
#include "platform/ads/AdCreative.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ads/AdArt.h"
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

constexpr std::array<std::string_view, 6> kDownloads = {"Free",         "100K+ installs", "500K+ installs",
                                                        "1M+ installs", "5M+ installs",   "10M+ installs"};

// FNV-1a: a stable seed from a product's title (std::hash may differ between builds).
std::uint64_t SeedOf(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (char ch : text) {
    // Goes through unsigned char so that a byte above 127 is not sign-extended where char is
    // signed, which would change the seed.
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ull;
  }
  return h;
}

template <class A>
auto Pick(Random& random, const A& items) {
  // The upper bound of NextInt is exclusive, so size() reaches the last index and no further;
  // `items` must not be empty.
  return items[static_cast<std::size_t>(random.NextInt(0, static_cast<int>(items.size())))];
}

}  // namespace

AdCreative AdCreative::Generate(Random& random, AdKind kind, bool testUnit) {
  AdCreative c;
  // The draw order is part of what a seed shows: the product word first, then the one before it.
  c.motif = std::string(Pick(random, kSecond));
  const std::string_view first = Pick(random, kFirst);
  c.title = std::string(first) + " " + c.motif;
  c.tagline = std::string(Pick(random, kTaglines));
  // A rewarded ad skips this draw, so its later picks come one step earlier in the sequence than
  // those of other kinds.
  c.callToAction = kind == AdKind::Rewarded ? "Watch to earn your reward" : std::string(Pick(random, kCalls));
  c.background = Color::Hex(Pick(random, kBackgrounds));
  c.accent = Color::Hex(Pick(random, kAccents));
  c.shape = std::string(Pick(random, kShapes));
  c.test = testUnit;
  c.icon = AdArt::AppIcon(c.motif, c.shape, c.accent, c.background);
  // Seeded by the title alone: a product keeps its rating and downloads whenever it turns up, and
  // the caller's Random is not advanced for them.
  Random own(SeedOf(c.title));
  c.rating = static_cast<float>(own.NextInt(38, 50)) / 10.0f;  // 3.8 to 4.9
  c.downloads = std::string(Pick(own, kDownloads));
  return c;
}

}  // namespace platform
