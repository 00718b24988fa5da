/*
 * Checks the bicycle data loader from both sides. The shipped file must load and give bicycles
 * that can be ridden, and copies of it with one value changed or removed must be refused with a
 * one-line message naming the file, the path and the reason. Because each bad document starts from
 * the real one, the changed value is the only fault in it.
 */
#include "content/loaders/BicycleData.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/loaders/DataPaths.h"

namespace cranked {
namespace {

// Parses the file anew on each call, so a caller may damage its copy without touching the next
// case.
nlohmann::json RealFile() {
  std::ifstream in(DataFile("bicycles.json"));
  return nlohmann::json::parse(in);
}

TEST(BicycleData, TheShippedFileLoadsSixOrMoreRideableBicycles) {
  const auto bikes = LoadBicycles(DataFile("bicycles.json"));
  ASSERT_GE(bikes.size(), 6u);
  for (const auto& b : bikes) {
    SCOPED_TRACE(b.name);
    EXPECT_GT(b.topSpeed, 0.0f);
    // V-shaped: braking (negative axis) must read a positive force, as full throttle does.
    EXPECT_GT(b.accelerationCurve.Evaluate(-1.0f), 0.0f);
    EXPECT_GT(b.accelerationCurve.Evaluate(1.0f), 0.0f);
    // No throttle must mean no force, or the bicycle would creep or drag by itself.
    EXPECT_NEAR(b.accelerationCurve.Evaluate(0.0f), 0.0f, 1e-4f);
  }
}

// The pointer uses plain JSON pointer syntax, while the message may write list positions its own
// way: steerAngle/1/1 is reported as steerAngle[1][1].
struct BadCase {
  const char* what;
  const char* pointer;   // JSON pointer of the value to change
  nlohmann::json value;  // null: remove the field
  const char* expected;  // message must contain this
};

TEST(BicycleData, ABrokenFieldStopsWithTheFileThePathAndTheReason) {
  const BadCase cases[] = {
      {"missing number", "/bicycles/0/ride/topSpeed", nullptr,
       "bicycles.json: /bicycles/0/ride/topSpeed: missing"},
      {"wrong type", "/bicycles/1/body/mass", "heavy",
       "bicycles.json: /bicycles/1/body/mass: expected a number"},
      {"zero top speed", "/bicycles/2/ride/topSpeed", 0,
       "/bicycles/2/ride/topSpeed: 0 is out of range (expected 0.5 to 60)"},
      {"linear acceleration curve", "/bicycles/0/ride/accelerationCurve",
       nlohmann::json::parse("[[-1,-60],[1,60]]"), "/bicycles/0/ride/accelerationCurve: must be V-shaped"},
      {"bad curve key", "/bicycles/3/ride/steerAngle/1/1", "x",
       "bicycles.json: /bicycles/3/ride/steerAngle[1][1]: expected a number"},
      {"bool as number", "/bicycles/0/airTime/freestyle", 1,
       "/bicycles/0/airTime/freestyle: expected true or false"},
      {"short vector", "/bicycles/0/frontWheel/anchor", nlohmann::json::parse("[0,1]"),
       "/bicycles/0/frontWheel/anchor: expected an array of 3 numbers"},
      {"unknown tube point", "/bicycles/4/look/tubes/0/from", "nose",
       "/bicycles/4/look/tubes/0: unknown point \"nose\""},
      {"bad colour", "/bicycles/5/look/frameColor", "red",
       "/bicycles/5/look/frameColor: \"red\" is not a colour"},
      {"front behind rear", "/bicycles/0/frontWheel/anchor", nlohmann::json::parse("[0,0.3,-2]"),
       "/bicycles/0/frontWheel/anchor: the front axle must lie ahead"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json doc = RealFile();
    const nlohmann::json::json_pointer ptr(c.pointer);
    // Null stands for removal, which is how a missing field is tested; for that the parent object
    // has to be found and the last key erased from it.
    if (c.value.is_null())
      doc[ptr.parent_pointer()].erase(ptr.back());
    else
      doc[ptr] = c.value;
    try {
      // The text is parsed straight from memory, and the second argument is only the name that the
      // messages should show.
      ParseBicycles(doc.dump(), "bicycles.json");
      // Reached only when the loader took the broken document without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
    }
  }
}

// Covers three failures before any field is read: text cut off in the middle, valid JSON whose top
// level is a list, and a file that does not exist.
TEST(BicycleData, UnreadableOrInvalidTextIsOneMessage) {
  EXPECT_THROW(ParseBicycles("{\"bicycles\": [", "b.json"), DataError);
  EXPECT_THROW(ParseBicycles("[]", "b.json"), DataError);
  EXPECT_THROW(LoadBicycles("/nonexistent/bicycles.json"), DataError);
}

}  // namespace
}  // namespace cranked
