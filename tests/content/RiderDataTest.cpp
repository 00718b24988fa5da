/*
 * Checks that the rider parser refuses bad data with a DataError that tells where and why. Each
 * case takes the shipped riders document, spoils one place in it, serialises it again and parses
 * that text, so the rest of the document stays as shipped and the error can be tied to the one
 * change.
 */
#include "content/loaders/RiderData.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/loaders/DataPaths.h"

namespace cranked {
namespace {

nlohmann::json RealRiders() {
  std::ifstream in(DataFile("riders.json"));
  return nlohmann::json::parse(in);
}

TEST(RiderData, ABrokenFieldStopsWithTheFileThePathAndTheReason) {
  struct Case {
    const char* pointer;
    nlohmann::json value;  // null: remove the field
    const char* expected;
  };
  const Case cases[] = {
      {"/riders/1/look/height", "tall", "riders.json: /riders/1/look/height: expected a number"},
      {"/riders/0/look/height", 3.5, "/riders/0/look/height: 3.5 is out of range (expected 1.2 to 2.2)"},
      {"/riders/2/look/helmet", "#12345", "/riders/2/look/helmet: \"#12345\" is not a colour"},
      {"/riders/0/maleDriver", nullptr, "/riders/0/maleDriver: missing"},
      {"/riders/3/ik/chestIKRange", nlohmann::json::array({0.9, 0.2}),
       "/riders/3/ik/chestIKRange: low must not"},
      {"/riders/0/ik/noise/speedScale", 0,
       "/riders/0/ik/noise/speedScale: 0 is out of range (expected above 0, at most 100)"},
      {"/riders/1/ragdoll/bodyPartMass", 1.5, "/riders/1/ragdoll/bodyPartMass: expected a whole number"},
      {"/riders", nlohmann::json::array(), "/riders: needs at least one rider"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc = RealRiders();
    const nlohmann::json::json_pointer ptr(c.pointer);
    if (c.value.is_null()) {
      // Removal goes through the parent object, because erase needs a container and a key. at()
      // throws if that parent is absent, so a case with an outdated parent path fails.
      doc.at(ptr.parent_pointer()).erase(ptr.back());
    } else {
      doc[ptr] = c.value;
    }
    try {
      ParseRiders(doc.dump(), "riders.json");
      ADD_FAILURE() << c.pointer << " was accepted";
    } catch (const DataError& e) {
      // A substring match lets most rows leave out the file name; the first row includes it.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // Text that isn't JSON at all must also surface as DataError, not as the JSON library's own
  // exception.
  EXPECT_THROW(ParseRiders("{ not json", "riders.json"), DataError);
}

}  // namespace
}  // namespace cranked
