#pragma once
// How each place a track can be set in looks, read from data/themes.json: its sky and light,
// the colours of its land and which scenery grows beside the line. Every look keeps the
// riding surface the lightest, calmest thing in view. The file holds one object per theme
// name a track file may give ("park", "canyon", ...):
//   "sky":     platform::SkySettings field for field, each optional (the engine's default);
//   "land":    "flat" and "steep" terrain colours, "hills" (metres of rise far from the line),
//              "sea" (the land falls into water away from the line);
//   "night":   lit windows, glowing billboards;
//   "flora":   "trees", "cacti", "pines" or "none", and the "foliage", "trunk", "rock" colours;
//   "scatter": "reach" (metres beyond the track's edge that scenery grows, at least 9) and the
//              thresholds of a spot's roll in [0, 1), tried in turn: below "buildings" a block
//              of flats (where there is room; below "roofSigns" too, with a neon sign turning on
//              its roof), below "cranes" a dockside crane (off the quay's
//              edge), below "containers" stacked containers, below "mesas" a mesa (far out),
//              below "flora" the theme's plants, otherwise a rock. A missing threshold is 0.
#include <filesystem>
#include <string>

#include "platform/math/Types.h"
#include "platform/render/SkySettings.h"

namespace cranked {

struct TrackTheme {
  enum class Flora { Trees, Cacti, Pines, None };
  struct Scatter {
    float reach = 60.0f;
    float buildings = 0.0f, roofSigns = 0.0f, cranes = 0.0f, containers = 0.0f, mesas = 0.0f, flora = 0.0f;
  };
  platform::SkySettings sky;
  platform::Color flat, steep;  // terrain by slope
  float hills = 8.0f;
  bool sea = false;
  bool night = false;
  Flora flora = Flora::Trees;
  platform::Color foliage, trunk, rock;
  Scatter scatter;
};

// The theme `name` of a themes file. Throws DataError ("<file>: <JSON path>: <reason>") for a
// missing file, a theme it does not hold, a missing or wrong field or a value out of range.
TrackTheme LoadTrackTheme(const std::filesystem::path& file, const std::string& name);
TrackTheme ParseTrackTheme(const std::string& text, const std::string& fileName, const std::string& name);

}  // namespace cranked
