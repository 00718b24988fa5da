/*
 * Checks the theme loader against the shipped themes file and against small documents with one
 * fault each. The shipped themes are loaded by name and a few of their values compared; the faulty
 * documents are parsed from memory under a given file name, and each must be refused with a
 * message that starts with that name and the path of the trouble. A final parse of the undamaged
 * document shows that the refusals come from the faults and not from the common text around them.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/ThemeData.h"

using namespace cranked;

TEST(ThemeData, TheShippedFileDescribesEveryThemeATrackMayName) {
  // SCOPED_TRACE adds the theme's name to failures inside the loop, which otherwise show only the
  // values.
  for (const char* name : {"park", "canyon", "harbour", "city", "snow"}) {
    SCOPED_TRACE(name);
    const TrackTheme t = LoadTrackTheme(DataFile("themes.json"), name);
    EXPECT_LT(t.sky.fogStart, t.sky.fogEnd);
    EXPECT_GE(t.scatter.reach, 9.0f);
  }
  // Only the night city builds blocks of flats; only the harbour lies by the sea.
  EXPECT_GT(LoadTrackTheme(DataFile("themes.json"), "city").scatter.buildings, 0.0f);
  EXPECT_EQ(LoadTrackTheme(DataFile("themes.json"), "park").scatter.buildings, 0.0f);
  EXPECT_TRUE(LoadTrackTheme(DataFile("themes.json"), "harbour").sea);
}

TEST(ThemeData, ABrokenThemeNamesTheFileTheFieldAndTheReason) {
  // A park theme with one part replaced.
  auto park = [](const std::string& sky, const std::string& land, const std::string& flora,
                 const std::string& scatter) {
    // The arguments are spliced in differently: land and scatter are bare member lists that get
    // their braces here, flora is a plain word that gets its quotes, and sky is a whole member
    // with its trailing comma. An empty sky therefore leaves the member out and the JSON stays
    // valid, and the last check relies on a theme without a sky being accepted.
    return R"({"park": {)" + sky + R"("land": {)" + land + R"(}, "flora": ")" + flora + R"(", "scatter": {)" +
           scatter + "}}}";
  };
  // Valid values for the parts a case doesn't mean to break; the final parse uses both unchanged.
  const std::string land = R"("flat": "#7DBA5A", "steep": "#5E9444", "hills": 10)";
  const std::string scatter = R"("reach": 60, "flora": 0.72)";
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"{}", "themes.json: /park"},
      {R"({"park": {"flora": "trees", "scatter": {"reach": 60}}})", "themes.json: /park"},
      {park("", R"("flat": "green", "steep": "#5E9444", "hills": 10)", "trees", scatter),
       "themes.json: /park/land/flat: \"green\" is not a colour"},
      {park("", R"("flat": "#7DBA5A", "steep": "#5E9444", "hills": 1e30)", "trees", scatter),
       "themes.json: /park/land/hills: 1e+30 is out of range"},
      {park("", land, "palms", scatter), "themes.json: /park/flora"},
      {park("", land, "trees", R"("reach": 2)"), "themes.json: /park/scatter/reach: 2 is out of range"},
      {park("", land, "trees", R"("reach": 60, "buildings": 1.5)"),
       "themes.json: /park/scatter/buildings: 1.5 is out of range"},
      {park(R"("sky": {"fogStart": 300, "fogEnd": 200}, )", land, "trees", scatter),
       "themes.json: /park/sky/fogEnd: must be beyond fogStart"},
      {park(R"("sky": {"sunDirection": [0, 0, 0]}, )", land, "trees", scatter),
       "themes.json: /park/sky/sunDirection: must point somewhere"},
      {park(R"("sky": {"shadowStrength": 2}, )", land, "trees", scatter),
       "themes.json: /park/sky/shadowStrength: 2 is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      ParseTrackTheme(c.text, "themes.json", "park");
      // Reached only if the parser didn't throw. The failure is recorded without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      // A result of 0 means the message begins with the expected text, which is stricter than
      // finding it somewhere inside. What follows is free, so a row can stop at "2 is out of
      // range" without repeating the limits.
      EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
    }
  }
  // The same theme, whole, loads.
  EXPECT_NO_THROW(ParseTrackTheme(park("", land, "trees", scatter), "themes.json", "park"));
}
