#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/CommandLineRun.h"
#include "support/Picture.h"
#include "support/TempDir.h"

using cranked::test::Picture;

namespace {

using cranked::test::RunCli;

}  // namespace

// The game in its window: the splash with its title and bar, then the menu scene.
TEST(WindowedRun, TheSplashThenTheMenu) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  const cranked::test::TempDir temp("windowed");
  const std::string data = (temp / "data").string();
  const std::string splash = (temp / "splash.png").string(), menu = (temp / "menu.png").string();
  ASSERT_EQ(RunCli({"--data-dir", data, "--window", "1280x720", "--screenshot", splash, "--after", "0.5"}),
            0);
  ASSERT_EQ(RunCli({"--data-dir", data, "--window", "1280x720", "--screenshot", menu, "--after", "1.6"}), 0);

  const Picture s(splash);
  ASSERT_TRUE(s.loaded());
  EXPECT_EQ(s.width(), 1280);
  // Dark background, the logo waiting in a dim copy to fill, the bar's track low on the screen.
  EXPECT_LT(s.At(0.05f, 0.5f).brightness(), 60);
  EXPECT_GT(s.Brightest(0.35f, 0.28f, 0.65f, 0.38f).brightness(), s.At(0.05f, 0.5f).brightness() + 40);
  const auto bar = s.At(0.5f, 0.815f);
  EXPECT_GT(bar.brightness(), s.At(0.05f, 0.815f).brightness() + 10);

  const Picture m(menu);
  ASSERT_TRUE(m.loaded());
  // The splash is gone: the menu's frame is a different picture altogether.
  EXPECT_GT(m.MeanDifference(s), 12.0);
}

// The start-up benchmark's end: the run stops at the first frame the menu takes input in,
// after the splash's one-second wait, and says when in one JSON line.
TEST(WindowedRun, ExitWhenInteractiveStopsAtTheMenu) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  const cranked::test::TempDir temp("windowed-interactive");
  testing::internal::CaptureStdout();
  const int code =
      RunCli({"--data-dir", (temp / "data").string(), "--window", "1280x720", "--exit-when-interactive"});
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  const nlohmann::json line = nlohmann::json::parse(out, nullptr, false);
  ASSERT_FALSE(line.is_discarded()) << out;
  EXPECT_GE(line.value("interactiveSeconds", 0.0), 1.0) << out;
  EXPECT_LT(line.value("interactiveSeconds", 0.0), 30.0) << out;
  EXPECT_GT(line.value("frames", 0), 1) << "the splash and the menu's load draw frames first: " << out;
}

// A ride started from the command line, in its intro: the timer's two boxes at the top
// centre with white digits, the orange skip button low in the middle, the 3D track around.
TEST(WindowedRun, ARideShowsTheHudOverTheIntro) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  const cranked::test::TempDir temp("windowed-ride");
  const std::string data = (temp / "data").string();
  const std::string shot = (temp / "ride.png").string();
  ASSERT_EQ(RunCli({"--data-dir", data, "--window", "1280x720", "--ride", "career:1", "--screenshot", shot,
                    "--after", "4"}),
            0);
  const Picture p(shot);
  ASSERT_TRUE(p.loaded());
  EXPECT_LT(p.At(0.43f, 0.04f).brightness(), 90) << "minutes box";
  EXPECT_LT(p.At(0.57f, 0.04f).brightness(), 90) << "seconds box";
  EXPECT_GT(p.Brightest(0.42f, 0.03f, 0.49f, 0.1f).brightness(), 200) << "minutes digits";
  const auto skip = p.At(0.412f, 0.875f);
  EXPECT_GT(skip.r, 200);
  EXPECT_LT(skip.b, 80);
  EXPECT_GT(p.At(0.1f, 0.2f).brightness(), 120) << "sky or track, not a panel";
  EXPECT_LT(p.At(0.27f, 0.5f).brightness(), 100) << "the controls card of a first ride";
}

// A note over a dialogue hides what it covers: offline, FREE COINS then WATCH says why no
// video plays, over the dialogue's WATCH and LATER buttons, and none of them shows through.
TEST(WindowedRun, ANoteOverADialogueHidesWhatItCovers) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  const cranked::test::TempDir temp("windowed-note");
  const std::string script = (temp / "watch.json").string();
  std::ofstream(script)
      << R"([{"t": 2.5, "key": "Escape", "down": true}, {"t": 2.55, "key": "Escape", "down": false},
      {"t": 3, "click": "OpenWatchAdPanel"}, {"t": 3.5, "click": "WatchAdForCoins"}])";
  const std::string shot = (temp / "note.png").string();
  ASSERT_EQ(RunCli({"--data-dir", (temp / "data").string(), "--window", "1280x720", "--offline", "--input",
                    script, "--screenshot", shot, "--after", "4.5"}),
            0);
  const Picture p(shot);
  ASSERT_TRUE(p.loaded());
  // The note is centred, 900 x 260 of 1920 x 1080: its bottom band, under its text and inside
  // its edge, crosses the dialogue's buttons and its box. It is one colour all along.
  const float y = (540.0f + 130.0f - 14.0f) / 1080.0f;
  const auto first = p.At(0.29f, y);
  int worst = 0;
  float worstAt = 0.0f;
  for (float x = 0.29f; x <= 0.71f; x += 0.01f) {
    const auto px = p.At(x, y);
    const int d = std::abs(px.r - first.r) + std::abs(px.g - first.g) + std::abs(px.b - first.b);
    if (d > worst) {
      worst = d;
      worstAt = x;
    }
  }
  EXPECT_LE(worst, 12) << "the note's colour changes by " << worst << " at x " << worstAt;
}

// A script event that finds nothing to press stops a windowed run as it stops a headless one:
// exit 2 and one line naming the file, the line and the event.
TEST(WindowedRun, AScriptEventThatFindsNothingStopsAsInAHeadlessRun) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  const cranked::test::TempDir temp("windowed-bad-script");
  const std::string script = (temp / "press.json").string();
  std::ofstream(script)
      << "[{\"t\": 0.2, \"key\": \"A\", \"down\": true},\n\n {\"t\": 0.5, \"click\": \"NoSuchBtn\"}]";
  const std::string data = (temp / "data").string(), shot = (temp / "shot.png").string();
  const std::vector<std::vector<std::string>> modes = {
      {"--headless", "--frames", "120", "--data-dir", data, "--input", script},
      {"--window", "1280x720", "--screenshot", shot, "--after", "3", "--data-dir", data, "--input", script},
  };
  for (const auto& args : modes) {
    SCOPED_TRACE(args.front());
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCli(args), 2);
    std::vector<std::string> lines;  // the game's own log and the sound libraries' lines aside
    std::istringstream err(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(err, line);) {
      if (line.starts_with("cranked:")) lines.push_back(line);
    }
    EXPECT_EQ(lines, std::vector<std::string>{"cranked: input script " + script +
                                              ", line 3, event 1: no active Button named \"NoSuchBtn\""});
  }
  EXPECT_FALSE(std::filesystem::exists(shot));
}
