/*
 * Turns track JSON into a checked TrackDefinition and finds the level files on disk. Read takes
 * the header fields, has ReadPiece convert the pieces one at a time, then checks rules that span
 * the list: a single finish at the end and stunt sections that open and close in order. Career
 * levels are numbered files, and their count comes from probing the disk once.
 */
#include "content/loaders/TrackData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "platform/math/Math.h"

namespace cranked {

namespace {

// The order must match TrackPiece::Type, because a name's index is cast straight to the enum:
// "gap" is at index 4 and so is Gap. Add a new type at the same position in both.
const std::vector<std::string> kPieceNames = {"straight", "ramp",   "kicker", "landing",    "gap",
                                              "curve",    "bridge", "hurdle", "checkpoint", "stuntStart",
                                              "stuntEnd", "finish", "wind",   "turntable"};

// Reads just the keys that belong to the piece's type; the other fields keep the defaults from
// TrackPiece.
TrackPiece ReadPiece(const DataReader& r) {
  TrackPiece p;
  const std::string type = r.Choice("type", kPieceNames);
  p.type = static_cast<TrackPiece::Type>(std::find(kPieceNames.begin(), kPieceNames.end(), type) -
                                         kPieceNames.begin());
  using T = TrackPiece::Type;
  switch (p.type) {
    case T::Straight:
      p.length = r.Number("length", Positive(200.0));
      p.railings = r.Bool("railings", false);
      break;
    case T::Ramp:
      p.length = r.Number("length", Positive(100.0));
      p.rise = r.Number("rise", Between(-30.0, 30.0));
      // The absolute value puts slopes down under the same limit: a ramp 10 m long may rise or
      // fall by up to 6 m.
      if (std::abs(p.rise) > p.length * 0.6f)
        r.Fail("rise", "is too steep for its length (at most 0.6 x length)");
      p.railings = r.Bool("railings", false);
      break;
    case T::Kicker:
      p.length = r.Number("length", Positive(20.0));
      p.rise = r.Number("rise", Positive(10.0));
      if (p.rise > p.length) r.Fail("rise", "is steeper than 45 degrees on average");
      break;
    case T::Landing:
      p.length = r.Number("length", Positive(40.0));
      // The file gives the drop as a positive number and rise stores it negated, so a drop of 2
      // becomes a rise of -2, in line with ramps that go down.
      p.rise = -r.Number("drop", Positive(10.0));
      break;
    case T::Gap:
      p.length = r.Number("length", Positive(30.0));
      p.rise = r.Number("rise", 0.0f, Between(-10.0, 10.0));
      p.water = r.Bool("water", false);
      break;
    case T::Curve:
      p.angle = r.Number("angle", Between(-180.0, 180.0));
      // The range spans both turn directions and so includes 0, which would give a curve of no
      // length.
      if (p.angle == 0.0f) r.Fail("angle", "must not be 0 (a curve turns)");
      p.radius = r.Number("radius", Between(6.0, 200.0));
      p.bank = r.Number("bank", 0.0f, Between(-30.0, 30.0));
      // Length is the arc along the centre line: radius 20 with angle -90 gives about 31.4 m.
      // Without the absolute value a left turn would get a negative length.
      p.length = p.radius * std::abs(p.angle) * platform::kPi / 180.0f;
      p.railings = r.Bool("railings", false);
      break;
    case T::Bridge:
      p.length = r.Number("length", Positive(200.0));
      p.width = r.Number("width", Between(1.0, 20.0));
      p.railings = true;
      break;
    case T::Hurdle:
      p.height = r.Number("height", 0.35f, Between(0.1, 0.6));
      break;
    case T::Wind:
      p.length = r.Number("length", Positive(100.0));
      p.force = r.Number("force", Positive(400.0));  // N
      break;
    case T::Turntable:
      p.radius = r.Number("radius", 4.0f, Between(3.0, 8.0));
      p.side = r.Choice("side", {"left", "right"}, "right") == "left" ? -1.0f : 1.0f;
      break;
    // Markers have no settings of their own and keep length 0.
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
  d.reward = r.Int("reward", Between(0, 1000000));
  d.parTime = r.Number("parTime", 0.0f, Between(0.0, 3600.0));
  if (r.Has("medals")) {
    const DataReader m = r.At("medals");
    d.goldTime = m.Number("gold", Positive(3600.0));
    d.silverTime = m.Number("silver", Positive(3600.0));
    d.bronzeTime = m.Number("bronze", Positive(3600.0));
    // Once "medals" is present all three times are required. Equal times pass, so gold 60 and
    // silver 60 is valid, but silver 59 is not.
    if (d.silverTime < d.goldTime) m.Fail("silver", "must not be faster than gold");
    if (d.bronzeTime < d.silverTime) m.Fail("bronze", "must not be faster than silver");
  }
  d.width = r.Number("width", 6.0f, Between(3.0, 20.0));
  const auto pieces = r.Items("pieces");
  if (pieces.empty()) r.At("pieces").Fail("has no pieces");
  if (pieces.size() > TrackDefinition::kMaxPieces)
    r.At("pieces").Fail("holds " + std::to_string(pieces.size()) + " pieces, at most " +
                        std::to_string(TrackDefinition::kMaxPieces));
  for (const DataReader& p : pieces) d.pieces.push_back(ReadPiece(p));
  int finishes = 0;
  for (const auto& p : d.pieces) finishes += p.type == TrackPiece::Type::Finish;
  if (finishes != 1) r.At("pieces").Fail("must hold exactly one finish, found " + std::to_string(finishes));
  // With the count above this means no piece can follow the finish. back() is valid because an
  // empty list has already failed.
  if (d.pieces.back().type != TrackPiece::Type::Finish) r.At("pieces").Fail("must end with the finish");
  // Follows whether a section is open, so sections cannot nest: start, start fails on the second
  // one. Index i is the same in pieces and d.pieces, which lets the message point at the offending
  // JSON entry.
  bool inStunt = false;
  for (std::size_t i = 0; i < d.pieces.size(); ++i) {
    const auto t = d.pieces[i].type;
    if (t == TrackPiece::Type::StuntStart && inStunt) pieces[i].Fail("a stunt section is already open");
    if (t == TrackPiece::Type::StuntEnd && !inStunt) pieces[i].Fail("no stunt section is open");
    if (t == TrackPiece::Type::StuntStart) inStunt = true;
    if (t == TrackPiece::Type::StuntEnd) inStunt = false;
  }
  if (d.stunt) {
    // Titles are read for a stunt track alone; on other tracks the key is ignored and the list
    // stays empty.
    for (const DataReader& t : r.Items("titles", 10)) d.titles.push_back(t.AsString());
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
  // Numbers are padded to two digits: 7 gives levels/07.json and 12 gives levels/12.json.
  char name[32];
  std::snprintf(name, sizeof name, "levels/%02d.json", levelNumber);
  return DataFile(name);
}

int CareerLevelCount() {
  // Counted on the first call and kept for the run, so files added later are not noticed. Counting
  // stops at the first missing number: 01, 02 and 04 give 2. If the lambda throws, the static
  // stays unset and the next call counts again.
  static const int count = [] {
    int n = 0;
    while (n < 99 && std::filesystem::is_regular_file(CareerLevelFile(n + 1))) ++n;
    if (n == 0) throw DataError(CareerLevelFile(1).string() + ": cannot be read (missing or not a file)");
    return n;
  }();
  return count;
}

std::filesystem::path StuntTrackFile() { return DataFile("stunt-track.json"); }

}  // namespace cranked
