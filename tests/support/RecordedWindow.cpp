/*
 * Runs a world in a window with a deadline, and wraps checks in a child process by way of a
 * GoogleTest death test.
 */
#include "support/RecordedWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/WindowLoop.h"
#include "platform/render/WindowOptions.h"

namespace cranked::test {

int RunRecordedWindow(platform::World& world, int width, int height, const std::string& tag,
                      bool copyOnSwap) {
  platform::WindowOptions options;
  options.width = width;
  options.height = height;
  options.copyOnSwap = copyOnSwap;
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::filesystem::path deadline =
      std::filesystem::temp_directory_path() / ("cranked-" + tag + "-" + std::to_string(::getpid()) + ".png");
  options.screenshotPath = deadline.string();
  options.screenshotAfter = 30.0f;
  const int code = platform::RunWindowLoop(world, options);
  std::filesystem::remove(deadline);
  return code;
}

void InChildProcess(const std::function<void()>& check) {
  // This style runs the test binary afresh for the child rather than continuing from a bare fork,
  // which matters when threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        check();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace cranked::test
