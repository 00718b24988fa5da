/*
 * Checks that headless autopilot rides are repeatable by comparing the state hash in their
 * reports. One test rides the same track twice in this process and then on another bicycle; the
 * other rides each track once and compares the hash with one kept in a golden file. A ride's name
 * leads to its file, so names, files and the list of tracks at the end have to stay in step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/rides/RideSupport.h"

namespace {

// The golden ride, kept in step with tools/ride-golden: 40 s of autopilot on bicycle 0, seed 1,
// the default frame time.
constexpr float kGoldenSeconds = 40.0f;

// "career:" is seven characters, so a name of eight has a one-digit level and gets a leading zero:
// career:4 gives career-04.hash, career:12 gives career-12.hash. The path is relative, so the
// tests must run from the folder that holds tests/.
std::string GoldenFile(const std::string& ride) {
  std::string name =
      ride == "stunt" ? "stunt" : "career-" + std::string(ride.size() == 8 ? "0" : "") + ride.substr(7);
  return "tests/app/golden/" + name + ".hash";
}

// Headless rides are a pure function of their inputs and seed: the same ride twice ends with
// every body in the same state, bit for bit; another seed or bicycle ends elsewhere.
TEST(RideHash, TheSameRideTwiceEndsInTheSameState) {
  // The arguments are track, bicycle, frame time, seconds and seed.
  const auto first = ridetest::Ride("career:4", 1, 1.0f / 60.0f, 30.0f, 7);
  const auto second = ridetest::Ride("career:4", 1, 1.0f / 60.0f, 30.0f, 7);
  // Checked first because reading a missing key from a const json object is undefined.
  ASSERT_TRUE(first.contains("stateHash"));
  EXPECT_EQ(first["stateHash"], second["stateHash"]);
  EXPECT_EQ(first["position"], second["position"]);
  EXPECT_EQ(first["rideTime"], second["rideTime"]);
  // Only the bicycle differs, so the other hash cannot come from the seed or the length.
  const auto otherBike = ridetest::Ride("career:4", 2, 1.0f / 60.0f, 30.0f, 7);
  EXPECT_NE(first["stateHash"], otherBike["stateHash"]);
}

class GoldenRide : public testing::TestWithParam<const char*> {};

TEST_P(GoldenRide, EndsAsItsGoldenFileSays) {
  const std::string ride = GetParam();
  const std::string file = GoldenFile(ride);
  std::ifstream in(file);
  ASSERT_TRUE(in) << file << " is missing: run tools/ride-golden --update";
  std::string line, golden;
  // Skips blank lines and # comments; a data line holds the ride's name and its hash. With no data
  // line, golden stays empty and the comparison below fails.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    words >> name >> golden;
    // Catches a golden file that was copied from another track.
    EXPECT_EQ(name, ride) << file;
  }
  const auto report = ridetest::Ride(ride, 0, 1.0f / 60.0f, kGoldenSeconds, 1);
  EXPECT_EQ(report["stateHash"].get<std::string>(), golden)
      << "the " << kGoldenSeconds << " s autopilot ride of " << ride << " on bicycle 0 ends in another state "
      << "(at " << report["position"] << ", progress " << report["progressPercent"]
      << "%). If your change is "
      << "meant to move rides, regenerate every golden file with `tools/ride-golden --update` (release "
         "build) "
      << "and say in the commit message which rides moved and why; if not, the change moved them by mistake.";
}

// A new track needs an entry here as well as a golden file.
INSTANTIATE_TEST_SUITE_P(EveryTrack, GoldenRide,
                         testing::Values("career:1", "career:2", "career:3", "career:4", "career:5",
                                         "career:6", "career:7", "career:8", "career:9", "career:10",
                                         "career:11", "career:12", "career:13", "career:14", "career:15",
                                         "stunt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may not contain a colon, so career:12 becomes career12.
                           // The std::string also makes the comparison with "stunt" one of text,
                           // not of pointers.
                           std::string name = info.param;
                           return name == "stunt" ? name : "career" + name.substr(7);
                         });

}  // namespace
