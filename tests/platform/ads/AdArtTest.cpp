// The simulated network's product pictures and store listings.
#include "platform/ads/AdArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdCreative.h"
#include "platform/core/Random.h"

namespace {

using platform::AdArt;
using platform::AdCreative;
using platform::AdKind;
using platform::Color;
using platform::VectorArt;

// The two colours differ on purpose: the icon test requires the first shape to have the accent, so
// an icon that painted its tile in the detail colour would fail.
constexpr Color kAccent = Color::Hex(0xFF8A00);
constexpr Color kDetail = Color::Hex(0x14213D);

// What a picture draws, shape by shape, in a form two pictures can be compared by.
std::vector<std::string> Signature(const VectorArt& art) {
  // Each shape becomes its kind number followed by its points rounded to whole units, so kind 2
  // with a point at (12.4, 7.6) reads "2:12,8". Colour, radius and thickness are left out:
  // pictures that differ only in those compare equal.
  std::vector<std::string> out;
  for (const VectorArt::Shape& s : art.shapes) {
    std::string one = std::to_string(static_cast<int>(s.kind));
    for (const platform::Vector2& p : s.points)
      one += ":" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
    out.push_back(one);
  }
  return out;
}

TEST(AdArt, EveryProductWordHasAMotifOfItsOwnDrawnInsideTheIcon) {
  std::set<std::vector<std::string>> seen;
  // The empty word gives the baseline for a word without a motif. It uses the same tile shape as
  // the motif signature below, so only the motif can make the two differ.
  const auto tile = Signature(*AdArt::AppIcon("", "rounded", kAccent, kDetail));
  for (std::string_view word : AdArt::Motifs()) {
    SCOPED_TRACE(std::string(word));
    for (const char* shape : {"circle", "rounded", "rect", "rounded:48"}) {
      const auto icon = AdArt::AppIcon(word, shape, kAccent, kDetail);
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->width, 100.0f);
      EXPECT_EQ(icon->height, 100.0f);
      ASSERT_GE(icon->shapes.size(), 4u) << "a tile and a motif of several shapes";
      EXPECT_EQ(icon->shapes.front().color, kAccent) << "the tile is the product's accent";
      for (const VectorArt::Shape& s : icon->shapes) {
        // Points alone understate what is painted. A stroke spreads half its thickness to either
        // side, and circles and rings add their radius: a ring at x = 50 with radius 20 and
        // thickness 4 covers 28 to 72.
        const float reach = s.kind == VectorArt::Shape::Kind::Circle || s.kind == VectorArt::Shape::Kind::Ring
                                ? s.radius + s.thickness * 0.5f
                                : s.thickness * 0.5f;
        for (const platform::Vector2& p : s.points) {
          EXPECT_GE(p.x - reach, -0.01f);
          EXPECT_GE(p.y - reach, -0.01f);
          EXPECT_LE(p.x + reach, 100.01f);
          EXPECT_LE(p.y + reach, 100.01f);
        }
        if (s.kind == VectorArt::Shape::Kind::Polygon) {
          EXPECT_GE(s.points.size(), 3u);
        }
      }
    }
    const auto motif = Signature(*AdArt::AppIcon(word, "rounded", kAccent, kDetail));
    EXPECT_NE(motif, tile) << "an unknown word's plain badge";
    // The set insert reports false for a signature already present, which is how two words sharing
    // one drawing are caught.
    EXPECT_TRUE(seen.insert(motif).second) << "drawn as another word is";
  }
}

TEST(AdArt, StarsLightUpToTheRatingByHalves) {
  // A whole star is a pentagon and five tips; a half star lays four pieces over a grey one.
  constexpr int kWhole = 6, kHalf = 4;
  // The cases sit on both sides of the rounding to the nearest half: 4.2 doubles to 8.4 and gives
  // 4 stars, 4.3 doubles to 8.6 and gives 4.5. Ratings beyond 0 to 5 are held to that range, and
  // NaN counts as no stars.
  const struct {
    float rating;
    int whole, half;
  } cases[] = {
      {0.0f, 0, 0},  {3.8f, 4, 0},
      {4.2f, 4, 0},  {4.3f, 4, 1},
      {4.7f, 4, 1},  {4.8f, 5, 0},
      {5.0f, 5, 0},  {9.0f, 5, 0},
      {-2.0f, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0},
  };
  const Color gold = Color::Hex(0xFFC83D);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rating);
    const auto stars = AdArt::Stars(c.rating);
    ASSERT_NE(stars, nullptr);
    int lit = 0;
    for (const VectorArt::Shape& s : stars->shapes) lit += s.color == gold ? 1 : 0;
    // For 4.3 that is 4 * 6 + 4 = 28 gold shapes out of 5 * 6 + 4 = 34, since the grey star stays
    // beneath the half laid over it.
    EXPECT_EQ(lit, c.whole * kWhole + c.half * kHalf);
    EXPECT_EQ(stars->shapes.size(), static_cast<std::size_t>(5 * kWhole + c.half * kHalf));
  }
  // This compares the returned pictures themselves, not their shapes: both ratings round to 4.5
  // and must yield the same object.
  EXPECT_EQ(AdArt::Stars(4.6f), AdArt::Stars(4.5f)) << "one picture per half-star step";
}

TEST(AdCreative, TakesOneNumberPerPickAndNothingForItsListing) {
  // The picks in the order they are drawn: product word, first word, tagline, call to
  // action (not for rewarded ads, whose call is fixed), background, accent, tile.
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
    for (std::uint64_t seed : {1ull, 7ull, 12345ull}) {
      // Twin generators start from one seed. The second replays the expected picks by hand, so the
      // next numbers agree only if Generate left its generator at the same point.
      platform::Random a(seed), b(seed);
      AdCreative::Generate(a, kind, false);
      std::vector<int> ranges = {10, 10, 6, 3, 5, 5, 4};
      // Index 3 is the call to action, so a rewarded ad makes six picks instead of seven.
      if (kind == AdKind::Rewarded) ranges.erase(ranges.begin() + 3);
      for (int r : ranges) b.NextInt(0, r);
      EXPECT_EQ(a.NextInt(0, 1 << 30), b.NextInt(0, 1 << 30)) << "seed " << seed;
    }
  }
}

TEST(AdCreative, AProductAlwaysShowsTheSameIconRatingAndDownloads) {
  const std::set<std::string> downloads = {"Free",         "100K+ installs", "500K+ installs",
                                           "1M+ installs", "5M+ installs",   "10M+ installs"};
  const std::set<std::string_view> motifs(AdArt::Motifs().begin(), AdArt::Motifs().end());
  std::map<std::string, AdCreative> first;  // by title
  std::set<std::string> motifsShown, downloadsShown;
  int repeats = 0;
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    platform::Random random(seed);
    const AdCreative c = AdCreative::Generate(random, AdKind::Interstitial, seed % 2 == 0);
    SCOPED_TRACE(c.title);
    EXPECT_TRUE(motifs.count(c.motif)) << c.motif;
    EXPECT_TRUE(c.title.ends_with(" " + c.motif));
    ASSERT_NE(c.icon, nullptr);
    EXPECT_GE(c.rating, 3.8f);
    EXPECT_LE(c.rating, 4.9f);
    EXPECT_NEAR(c.rating * 10.0f, std::round(c.rating * 10.0f), 1e-4f) << "one decimal";
    EXPECT_TRUE(downloads.count(c.downloads)) << c.downloads;
    motifsShown.insert(c.motif);
    downloadsShown.insert(c.downloads);
    // An insert under a known title leaves the map as it was and returns the earlier entry, so
    // later creatives are measured against the first one with that title.
    const auto [it, inserted] = first.emplace(c.title, c);
    if (inserted) continue;
    ++repeats;
    EXPECT_EQ(c.rating, it->second.rating);
    EXPECT_EQ(c.downloads, it->second.downloads);
    // The icon is checked against one rebuilt from this creative's own fields, not against the
    // first creative's, because background and accent are drawn anew for each creative.
    EXPECT_EQ(Signature(*c.icon), Signature(*AdArt::AppIcon(c.motif, c.shape, c.accent, c.background)));
  }
  EXPECT_GT(repeats, 0) << "no title came twice: the listing's repeat is untested";
  // Each motif shown was found in the motif list above, so equal sizes mean that the seeds covered
  // the whole list.
  EXPECT_EQ(motifsShown.size(), motifs.size());
  EXPECT_TRUE(downloadsShown.count("Free"));
  EXPECT_GT(downloadsShown.size(), 2u);
}

}  // namespace
