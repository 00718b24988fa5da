/*
 * Reads one named theme out of a themes document, from disk or from text, into a TrackTheme.
 * ReadTheme does the work and passes an optional sky block to ReadSky. The two treat gaps
 * differently: sky values fall back to the engine's defaults, while the land colours, hills, flora
 * and scatter reach must be given.
 */
#include "content/loaders/ThemeData.h"

#include <cmath>

#include "content/loaders/DataReader.h"

namespace cranked {

namespace {

// The current value of each field is passed as its own fallback, so a sky block that names just
// fogEnd changes nothing else.
platform::SkySettings ReadSky(const DataReader& r) {
  platform::SkySettings k;
  k.sunDirection = r.Vec3("sunDirection", k.sunDirection, Between(-1.0, 1.0));
  const platform::Vector3 d = k.sunDirection;
  // The range lets [0, 0, 0] through, which has no direction, so the length is tested too. The
  // vector is stored as given, not normalised.
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 0.01f) r.Fail("sunDirection", "must point somewhere");
  k.sunColor = r.Color("sunColor", k.sunColor);
  k.sunIntensity = r.Number("sunIntensity", k.sunIntensity, Between(0.0, 4.0));
  k.skyTopColor = r.Color("skyTopColor", k.skyTopColor);
  k.skyHorizonColor = r.Color("skyHorizonColor", k.skyHorizonColor);
  k.groundColor = r.Color("groundColor", k.groundColor);
  k.ambientIntensity = r.Number("ambientIntensity", k.ambientIntensity, Between(0.0, 4.0));
  k.fogStart = r.Number("fogStart", k.fogStart, Between(0.0, 2000.0));
  k.fogEnd = r.Number("fogEnd", k.fogEnd, Positive(2000.0));
  // Compared after fallbacks are filled in, so a fogStart given alone is still held against the
  // default fogEnd. Equal distances fail as well.
  if (k.fogEnd <= k.fogStart) r.Fail("fogEnd", "must be beyond fogStart");
  k.shadowDistance = r.Number("shadowDistance", k.shadowDistance, Positive(500.0));
  k.shadowStrength = r.Number("shadowStrength", k.shadowStrength, Between(0.0, 1.0));
  return k;
}

TrackTheme ReadTheme(const DataReader& r) {
  TrackTheme t;
  if (r.Has("sky")) t.sky = ReadSky(r.At("sky"));
  const DataReader land = r.At("land");
  t.flat = land.Color("flat");
  t.steep = land.Color("steep");
  t.hills = land.Number("hills", Between(0.0, 100.0));
  t.sea = land.Bool("sea", false);
  t.night = r.Bool("night", false);
  const std::string flora = r.Choice("flora", {"trees", "cacti", "pines", "none"});
  // The last branch takes whatever is left, which is "none" today. A name added to the choices
  // above needs its own branch here, or it would turn into None.
  t.flora = flora == "trees"   ? TrackTheme::Flora::Trees
            : flora == "cacti" ? TrackTheme::Flora::Cacti
            : flora == "pines" ? TrackTheme::Flora::Pines
                               : TrackTheme::Flora::None;
  t.foliage = r.Color("foliage", t.foliage);
  t.trunk = r.Color("trunk", t.trunk);
  t.rock = r.Color("rock", t.rock);
  const DataReader s = r.At("scatter");
  t.scatter.reach = s.Number("reach", Between(9.0, 200.0));
  t.scatter.buildings = s.Number("buildings", 0.0f, Between(0.0, 1.0));
  t.scatter.roofSigns = s.Number("roofSigns", 0.0f, Between(0.0, 1.0));
  t.scatter.cranes = s.Number("cranes", 0.0f, Between(0.0, 1.0));
  t.scatter.containers = s.Number("containers", 0.0f, Between(0.0, 1.0));
  t.scatter.mesas = s.Number("mesas", 0.0f, Between(0.0, 1.0));
  t.scatter.flora = s.Number("flora", 0.0f, Between(0.0, 1.0));
  return t;
}

}  // namespace

TrackTheme LoadTrackTheme(const std::filesystem::path& file, const std::string& name) {
  // Just the named theme is read and checked; the other themes in the file are not looked at.
  return ReadTheme(DataReader::Load(file).At(name));
}

TrackTheme ParseTrackTheme(const std::string& text, const std::string& fileName, const std::string& name) {
  return ReadTheme(DataReader::Parse(text, fileName).At(name));
}

}  // namespace cranked
