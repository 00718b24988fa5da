#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace cranked {

// One piece of a track, laid end to end after the one before it. Lengths in metres along
// the centre line, angles in degrees, heights in metres.
struct TrackPiece {
  enum class Type {
    Straight,    // length
    Ramp,        // length, rise (negative: a slope down); rounded at both ends
    Kicker,      // length, rise: a launch lip, steepest at its end
    Landing,     // length, drop: steep first, flattening out
    Gap,         // length, rise (height change to the far side), water: a pool below
    Curve,       // angle (positive turns right), radius, bank
    Bridge,      // length, width: narrow, with railings
    Hurdle,      // height: a bar across the track to hop
    Checkpoint,  // a respawn point the rider passes once
    StuntStart,  // a stunt section begins (air stunts flip automatically inside)
    StuntEnd,    // the stunt section ends
    Finish,      // the finish line; exactly one, last
    Wind,        // length, force: a lift zone over the next `length` metres (lays no ground)
    Turntable,   // radius, side: a round platform with a kicker beside the line, turned by dragging
  };
  Type type = Type::Straight;
  float length = 0.0f;
  float rise = 0.0f;
  float angle = 0.0f;
  float radius = 0.0f;
  float bank = 0.0f;
  float height = 0.35f;  // hurdle bar height
  float width = 0.0f;    // bridge width (0: the track's width)
  float force = 0.0f;    // wind: upward push on each body in the zone, N
  float side = 1.0f;     // turntable: 1 right of the line, -1 left
  bool water = false;    // gap over water
  bool railings = false;
};

// A career level or the stunt track, as data/levels/NN.json or data/stunt-track.json holds it.
struct TrackDefinition {
  static constexpr std::size_t kMaxPieces = 400;
  std::string file;
  std::string name;
  std::string about;  // one line: what the level teaches or tests
  std::string theme = "park";
  bool stunt = false;    // the stunt track: progress counted, MegaFinishLine
  int reward = 200;      // coins for finishing
  float parTime = 0.0f;  // seconds; 0 when not set yet
  // Medal times in seconds ("medals": {"gold", "silver", "bronze"}); 0 when the file has none.
  float goldTime = 0.0f, silverTime = 0.0f, bronzeTime = 0.0f;
  float width = 6.0f;  // riding surface width
  std::vector<TrackPiece> pieces;
  std::vector<std::string> titles;  // stunt track: ten titles for an unfinished ride
  int checkpointCount() const;
};

// Reads and checks a track file; throws DataError naming the file, the JSON path and what
// is wrong (unknown piece, bad number, no finish or a finish that is not last, ...).
TrackDefinition LoadTrackDefinition(const std::filesystem::path& file);
// The same from JSON text, `file` naming it in messages.
TrackDefinition ParseTrackDefinition(const std::string& text, const std::string& file);

// data/levels/01.json, 02.json, ... for levels 1, 2, ...; data/stunt-track.json.
std::filesystem::path CareerLevelFile(int levelNumber);
// The career's length: how many level files there are, counted from 01.json up to the first
// one missing (at most 99). Read once per run; throws DataError when there is no 01.json.
int CareerLevelCount();
std::filesystem::path StuntTrackFile();

}  // namespace cranked
