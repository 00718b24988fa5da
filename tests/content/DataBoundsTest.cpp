/*
 * Damages the shipped data on purpose and checks that loading stops with a DataError whose text
 * leads to the fault. DataCopy puts a private copy of the data folder where the loaders look, a
 * test spoils one file in it, and CheckFails runs the full check and hands back the message to
 * compare. The copy must be alive while the check runs, since its destructor ends the redirection.
 * The whole-track test needs no copy: it builds JSON text in memory and passes it straight to the
 * parser and the bounds check.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/TrackData.h"
#include "content/scenes/GameScenes.h"
#include "content/track/TrackBuilder.h"
#include "support/TempDir.h"

namespace {

using cranked::DataError;

// A copy of the shipped data/ folder the game reads while the copy lives ($CRANKED_DATA).
class DataCopy {
 public:
  explicit DataCopy(const std::string& name) : temp_("data-" + name), dir_(temp_.path()) {
    // Copied before CRANKED_DATA is set: DataDirectory() must still name the source folder here,
    // not the new, empty one.
    std::filesystem::copy(cranked::DataDirectory(), dir_, std::filesystem::copy_options::recursive);
    ::setenv("CRANKED_DATA", dir_.c_str(), 1);
  }
  // Runs before temp_ is destroyed, so the variable stops naming the folder before the folder
  // goes. It clears the variable and restores no earlier value, so two copies must not live at
  // once.
  ~DataCopy() { ::unsetenv("CRANKED_DATA"); }
  // Writes `raw` (JSON text, not necessarily a valid document: 1e999) at `pointer` of `file`.
  void Set(const std::string& file, const std::string& pointer, const std::string& raw) const {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(dir_ / file));
    // A JSON number cannot hold 1e999, so a marker string takes its place until the document is
    // text again. The pointer has to name an existing value: a missing key would be added, not
    // refused.
    doc[nlohmann::json::json_pointer(pointer)] = "@@raw@@";
    std::string text = doc.dump(1);
    // 9 is the marker's 7 characters plus its two quotes; with the quotes left in, the raw text
    // would be read back as a string.
    text.replace(text.find("\"@@raw@@\""), 9, raw);
    std::ofstream(dir_ / file, std::ios::trunc) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  cranked::test::TempDir temp_;  // goes with the copy
  std::filesystem::path dir_;
};

// An empty result means the data was accepted; the callers' search for an expected message then
// finds nothing and their check fails.
std::string CheckFails() {
  try {
    cranked::CheckGameData();
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

TEST(DataBounds, ShippedDataPassesTheChecks) { EXPECT_NO_THROW(cranked::CheckGameData()); }

// Each number of every file has a range; a value outside it stops the load with the file, the
// JSON path, the value and the range, on one line.
TEST(DataBounds, ANumberOutsideItsRangeNamesTheFilePathValueAndRange) {
  struct Case {
    const char* file;
    const char* pointer;
    const char* raw;
    const char* says;  // after "<file>: "
  };
  // Some values sit just past an integer type's limit, where a cast made before the range check
  // would hide them: 4294967296 is 2^32 and turns into 0 in 32 bits, a valid price. Messages show
  // six significant digits, hence 4.29497e+09.
  const Case cases[] = {
      {"levels/04.json", "/pieces/10/radius", "1e30",
       "/pieces/10/radius: 1e+30 is out of range (expected 6 to 200)"},
      {"levels/04.json", "/pieces/0/length", "1e6",
       "/pieces/0/length: 1e+06 is out of range (expected above 0, at most 200)"},
      {"levels/04.json", "/pieces/0/length", "1e30", "/pieces/0/length: 1e+30 is out of range"},
      {"levels/04.json", "/pieces/0/length", "9223372036854775808",
       "/pieces/0/length: 9.22337e+18 is out of range"},
      {"levels/04.json", "/pieces/1/rise", "-1e30",
       "/pieces/1/rise: -1e+30 is out of range (expected -30 to 30)"},
      {"levels/04.json", "/width", "0", "/width: 0 is out of range (expected 3 to 20)"},
      {"stunt-track.json", "/reward", "18446744073709551615",
       "/reward: 1.84467e+19 is out of range (expected 0 to 1e+06)"},
      {"bicycles.json", "/bicycles/0/frontWheel/radius", "1e30",
       "/bicycles/0/frontWheel/radius: 1e+30 is out of range (expected 0.1 to 1)"},
      {"bicycles.json", "/bicycles/1/body/boxSize/2", "-1",
       "/bicycles/1/body/boxSize/2: -1 is out of range (expected above 0, at most 4)"},
      {"bicycles.json", "/bicycles/2/ride/steerAngle/1/1", "1e9", "/bicycles/2/ride/steerAngle: key 1"},
      {"riders.json", "/riders/0/ragdoll/Stiffness", "1e300",
       "/riders/0/ragdoll/Stiffness: 1e+300 is out of range"},
      {"garage.json", "/bicycles/1/price", "4294967296", "/bicycles/1/price: 4.29497e+09 is out of range"},
      {"skins.json", "/skins/0/price", "-1", "/skins/0/price: -1 is out of range (expected 0 to 1e+08)"},
      {"prizes.json", "/prizes/0/priority", "100000000", "/prizes/0/priority: 1e+08 is out of range"},
      {"daily-rewards.json", "/days/6/coins", "2147483648", "/days/6/coins: 2.14748e+09 is out of range"},
      {"ads.json", "/network/latency", "1e30", "/network/latency: 1e+30 is out of range (expected 0 to 600)"},
      {"house-ads.json", "/waitTime", "-2", "/waitTime: -2 is out of range (expected 0 to 600)"},
      {"stunt-track.json", "/stunt", "false", "/stunt: the stunt track must say \"stunt\": true"},
      {"themes.json", "/canyon/sky/fogEnd", "1e30", "/canyon/sky/fogEnd: 1e+30 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + c.pointer + " = " + c.raw);
    // A new copy for each case, so the fault of the case before cannot be the one reported.
    DataCopy data("range");
    data.Set(c.file, c.pointer, c.raw);
    const std::string message = CheckFails();
    EXPECT_NE(message.find((data.dir() / c.file).string() + ": " + c.says), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(DataBounds, TextNoNumberCanHoldOrNestedTooDeepNamesTheFile) {
  // The 100 nested brackets are well-formed JSON, so only their depth is at fault. The file of
  // blanks is no JSON document either, so its message also shows that the size is checked before
  // the parse.
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {R"({"name": "x", "about": "y", "reward": 1e999, "pieces": []})", ": not valid JSON"},
      {std::string(100, '[') + std::string(100, ']'), ": nests arrays and objects deeper than 32 levels"},
      {std::string(cranked::DataReader::kMaxFileBytes + 1, ' '),
       ": is 4194305 bytes, more than a data file may hold"},
  };
  for (const auto& c : cases) {
    DataCopy data("text");
    const auto file = data.dir() / "levels/02.json";
    std::ofstream(file, std::ios::trunc) << c.text;
    const std::string message = CheckFails();
    // rfind from position 0 matches only at the start, so the message must begin with the file's
    // path.
    EXPECT_EQ(message.rfind(file.string() + c.says, 0), 0u) << message;
  }
}

// A track whose every piece is in range can still be too big as a whole.
TEST(DataBounds, AWholeTrackIsBoundedInLengthSpreadHeightPiecesAndTriangles) {
  // Each repeated piece brings its own comma and the finish piece closes the list, so 400
  // checkpoints make 401 pieces.
  auto track = [](const std::string& piece, int times, const std::string& between = "") {
    std::string pieces;
    for (int i = 0; i < times; ++i) pieces += piece + "," + between;
    return R"({"name": "big", "about": "x", "reward": 1, "pieces": [)" + pieces + R"({"type": "finish"}]})";
  };
  const std::string zigzag = R"({"type": "kicker", "length": 20, "rise": 1}, {"type": "landing", "length": 20,
      "drop": 1}, {"type": "curve", "angle": 180, "radius": 6})";
  // Sixteen straights of 200 in line spread over 3200. With a half turn after each, 40 straights
  // fold back on themselves and add up to length instead: 40 x (200 + 6 pi) is about 8754.
  // Fourteen ramps of 30 climb 420.
  const struct {
    std::string json;
    const char* says;
  } cases[] = {
      {track(R"({"type": "straight", "length": 200})", 16), "the track spreads over"},
      {track(R"({"type": "straight", "length": 200}, {"type": "curve", "angle": 180, "radius": 6})", 40),
       "the track is 8"},
      {track(R"({"type": "ramp", "length": 50, "rise": 30})", 14), "the track climbs and falls over"},
      {track(zigzag, 110), "the riding surface needs"},
      {track(R"({"type": "checkpoint"})", 400), "holds 401 pieces, at most 400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      cranked::CheckTrackBounds(cranked::ParseTrackDefinition(c.json, "big.json"));
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("big.json: /pieces", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // The shipped tracks keep well inside every bound.
  for (int level = 1; level <= cranked::CareerLevelCount() + 1; ++level) {
    // The loop runs one past the career levels; that last number stands for the stunt track.
    const auto def = cranked::LoadTrackDefinition(
        level <= cranked::CareerLevelCount() ? cranked::CareerLevelFile(level) : cranked::StuntTrackFile());
    const cranked::TrackExtent e = cranked::MeasureTrack(def);
    // Half the limit leaves headroom: a growing track fails here long before the loader would
    // refuse it.
    EXPECT_LT(e.length, cranked::kMaxTrackLength / 2) << def.file;
    EXPECT_LT(e.surfaceTriangles, cranked::kMaxSurfaceTriangles / 2) << def.file;
  }
}

}  // namespace
