#include "content/loaders/TrackData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "platform/math/Math.h"

namespace cranked {

namespace {

const std::vector<std::string> kPieceNames = {"straight", "ramp",   "kicker", "landing",    "gap",
                                              "curve",    "bridge", "hurdle", "checkpoint", "stuntStart",
                                              "stuntEnd", "finish", "wind",   "turntable"};

TrackPiece ReadPiece(const DataReader& r) {
  TrackPiece p;
  const std::string type = r.Choice("type", kPieceNames);
  p.type = static_cast<TrackPiece::Type>(std::find(kPieceNames.begin(), kPieceNames.end(), type) -
                                         kPieceNames.begin());
  using T = TrackPiece::Type;
  switch (p.type) {
    case T::Straight:
      p.length = r.Positive("length");
      p.railings = r.Bool("railings", false);
      break;
    case T::Ramp:
      p.length = r.Positive("length");
      p.rise = r.Number("rise");
      if (std::abs(p.rise) > p.length * 0.6f)
        r.Fail("rise", "is too steep for its length (at most 0.6 x length)");
      p.railings = r.Bool("railings", false);
      break;
    case T::Kicker:
      p.length = r.Positive("length");
      p.rise = r.Positive("rise");
      if (p.rise > p.length) r.Fail("rise", "is steeper than 45 degrees on average");
      break;
    case T::Landing:
      p.length = r.Positive("length");
      p.rise = -r.Positive("drop");
      break;
    case T::Gap:
      p.length = r.Positive("length");
      p.rise = r.Number("rise", 0.0f);
      p.water = r.Bool("water", false);
      break;
    case T::Curve:
      p.angle = r.Number("angle");
      if (p.angle == 0.0f || std::abs(p.angle) > 180.0f)
        r.Fail("angle", "must be between -180 and 180, not 0");
      p.radius = r.Positive("radius");
      if (p.radius < 6.0f) r.Fail("radius", "must be at least 6 metres");
      p.bank = r.Number("bank", 0.0f);
      if (std::abs(p.bank) > 30.0f) r.Fail("bank", "must be within 30 degrees");
      p.length = p.radius * std::abs(p.angle) * platform::kPi / 180.0f;
      p.railings = r.Bool("railings", false);
      break;
    case T::Bridge:
      p.length = r.Positive("length");
      p.width = r.Positive("width");
      p.railings = true;
      break;
    case T::Hurdle:
      p.height = r.Number("height", 0.35f);
      if (p.height < 0.1f || p.height > 0.6f) r.Fail("height", "must be between 0.1 and 0.6 metres");
      break;
    case T::Wind:
      p.length = r.Positive("length");
      p.force = r.Positive("force");
      if (p.force > 400.0f) r.Fail("force", "must be at most 400 N");
      break;
    case T::Turntable:
      p.radius = r.Number("radius", 4.0f);
      if (p.radius < 3.0f || p.radius > 8.0f) r.Fail("radius", "must be between 3 and 8 metres");
      p.side = r.Choice("side", {"left", "right"}, "right") == "left" ? -1.0f : 1.0f;
      break;
    case T::Checkpoint:
    case T::StuntStart:
    case T::StuntEnd:
    case T::Finish:
      break;
  }
  return p;
}

TrackDefinition Read(const DataReader& r) {
  TrackDefinition d;
  d.file = r.file();
  d.name = r.String("name");
  d.about = r.String("about");
  d.theme = r.Choice("theme", {"park", "canyon", "harbour", "city", "snow"}, "park");
  d.stunt = r.Bool("stunt", false);
  d.reward = r.Int("reward");
  if (d.reward < 0) r.Fail("reward", "must not be negative");
  d.parTime = r.Number("parTime", 0.0f);
  if (r.Has("medals")) {
    const DataReader m = r.At("medals");
    d.goldTime = m.Positive("gold");
    d.silverTime = m.Positive("silver");
    d.bronzeTime = m.Positive("bronze");
    if (d.silverTime < d.goldTime) m.Fail("silver", "must not be faster than gold");
    if (d.bronzeTime < d.silverTime) m.Fail("bronze", "must not be faster than silver");
  }
  d.width = r.Number("width", 6.0f);
  if (d.width < 3.0f || d.width > 20.0f) r.Fail("width", "must be between 3 and 20 metres");
  const auto pieces = r.Items("pieces");
  if (pieces.empty()) r.At("pieces").Fail("has no pieces");
  for (const DataReader& p : pieces) d.pieces.push_back(ReadPiece(p));
  int finishes = 0;
  for (const auto& p : d.pieces) finishes += p.type == TrackPiece::Type::Finish;
  if (finishes != 1) r.At("pieces").Fail("must hold exactly one finish, found " + std::to_string(finishes));
  if (d.pieces.back().type != TrackPiece::Type::Finish) r.At("pieces").Fail("must end with the finish");
  bool inStunt = false;
  for (std::size_t i = 0; i < d.pieces.size(); ++i) {
    const auto t = d.pieces[i].type;
    if (t == TrackPiece::Type::StuntStart && inStunt) pieces[i].Fail("a stunt section is already open");
    if (t == TrackPiece::Type::StuntEnd && !inStunt) pieces[i].Fail("no stunt section is open");
    if (t == TrackPiece::Type::StuntStart) inStunt = true;
    if (t == TrackPiece::Type::StuntEnd) inStunt = false;
  }
  if (d.stunt) {
    for (const DataReader& t : r.Items("titles")) d.titles.push_back(t.AsString());
    if (d.titles.size() != 10) r.At("titles").Fail("must hold ten titles");
  }
  return d;
}

}  // namespace

int TrackDefinition::checkpointCount() const {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const TrackPiece& p) {
    return p.type == TrackPiece::Type::Checkpoint;
  }));
}

TrackDefinition LoadTrackDefinition(const std::filesystem::path& file) {
  return Read(DataReader::Load(file));
}

TrackDefinition ParseTrackDefinition(const std::string& text, const std::string& file) {
  return Read(DataReader::Parse(text, file));
}

std::filesystem::path CareerLevelFile(int levelNumber) {
  char name[32];
  std::snprintf(name, sizeof name, "levels/%02d.json", levelNumber);
  return DataFile(name);
}

std::filesystem::path StuntTrackFile() { return DataFile("stunt-track.json"); }

}  // namespace cranked
