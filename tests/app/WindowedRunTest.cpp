#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CommandLine.h"
#include "support/Picture.h"

using cranked::test::Picture;

namespace {

int Cranked(std::vector<std::string> args) {
  args.insert(args.begin(), "cranked");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return cranked::RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string Temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("cranked-" + std::to_string(::getpid()) + "-" + name)).string();
}

}  // namespace

// The game in its window: the splash with its title and bar, then the menu scene.
TEST(WindowedRun, TheSplashThenTheMenu) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  const std::string data = Temp("data");
  const std::string splash = Temp("splash.png"), menu = Temp("menu.png");
  ASSERT_EQ(Cranked({"--data-dir", data, "--window", "1280x720", "--screenshot", splash, "--after", "0.5"}), 0);
  ASSERT_EQ(Cranked({"--data-dir", data, "--window", "1280x720", "--screenshot", menu, "--after", "1.6"}), 0);

  const Picture s(splash);
  ASSERT_TRUE(s.loaded());
  EXPECT_EQ(s.width(), 1280);
  // Dark background, a white title in the middle, the bar's track low on the screen.
  EXPECT_LT(s.At(0.05f, 0.5f).brightness(), 60);
  EXPECT_GT(s.Brightest(0.35f, 0.28f, 0.65f, 0.38f).brightness(), 200);
  const auto bar = s.At(0.5f, 0.815f);
  EXPECT_GT(bar.brightness(), s.At(0.05f, 0.815f).brightness() + 10);

  const Picture m(menu);
  ASSERT_TRUE(m.loaded());
  // The splash is gone: the menu's frame is a different picture altogether.
  EXPECT_GT(m.MeanDifference(s), 12.0);
  std::filesystem::remove(splash);
  std::filesystem::remove(menu);
  std::filesystem::remove_all(data);
}
