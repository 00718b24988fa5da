#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/BikeTest.h"
#include "app/GameRun.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/render/WindowLoop.h"
#include "platform/render/WindowOptions.h"
#include "platform/system/DateTime.h"
#include "platform/system/QuitSignals.h"
#include "platform/core/Log.h"

namespace cranked {

namespace {
constexpr int kUsageError = 2;
}

int RunCommandLine(int argc, char** argv) {
  platform::QuitSignals::Install();
  CLI::App app{"Cranked: a bicycle stunt-racing game"};
  RunOptions options;
  std::string dataDir;
  std::string report;
  bool version = false;
  bool prefsDump = false;

  app.add_flag("--version", version, "print the version and exit");
  app.add_option("--data-dir", dataDir, "where the saved game lives (default $XDG_DATA_HOME/cranked)");
  app.add_flag("--prefs-dump", prefsDump, "print every stored key with its type and value as JSON, then exit");
  app.add_option("--seed", options.seed, "seed of the run's random numbers");
  app.add_flag("--headless", options.headless, "run with no window, no GL and no audio device");
  app.add_option("--frames", options.frames, "headless: frames to run")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", options.frameTime, "headless: seconds per frame (default 1/60)")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-seconds", options.maxSeconds, "headless: stop after this much game time")
      ->check(CLI::NonNegativeNumber);
  std::string clock;
  app.add_option("--clock", clock, "start the local clock at \"yyyy/MM/dd HH:mm:ss\" (it runs on from there)");
  app.add_flag("--offline", options.offline, "run as if there were no internet connection");
  app.add_option("--input", options.inputScript, "play timed input from a JSON file")->check(CLI::ExistingFile);
  app.add_option("--ads", options.ads, "the simulated ad network: fill=0.9,latency=1.5,watch=complete|skip|random");
  int bikeTest = -1;
  app.add_option("--bike-test", bikeTest, "headless: ride bicycle N through the proving ground and report")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--ride", options.ride, "start a ride after the splash: career:N (1-15) or stunt");
  app.add_option("--bike", options.bike, "the ride's bicycle index (default 0)")->check(CLI::NonNegativeNumber);
  app.add_option("--rider", options.rider, "the ride's rider index (default 0)")->check(CLI::NonNegativeNumber);
  app.add_flag("--autopilot", options.autopilot, "let the test rider ride");
  app.add_flag("--exit-on-end", options.exitOnEnd, "end the run 2 s after an end panel shows");
  std::string ghost = "on";
  app.add_option("--ghost", ghost, "on (default) or off: the track's best ride rides along as a ghost")
      ->check(CLI::IsMember({"on", "off"}));
  platform::WindowOptions window;
  std::string windowSize;
  app.add_option("--window", windowSize, "window size in pixels, WxH (default 1280x720)");
  app.add_flag("--fullscreen", window.fullscreen, "start fullscreen (F11 toggles)");
  app.add_option("--screenshot", window.screenshotPath, "write a PNG of the frame on screen, then exit");
  app.add_option("--after", window.screenshotAfter, "seconds before --screenshot is taken")->check(CLI::NonNegativeNumber);
  app.add_option("--report", report, "print a report when the run ends")->check(CLI::IsMember({"json", "text"}));

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageError;
  }
  if (version) {
    std::printf("cranked %s\n", CRANKED_VERSION);
    return 0;
  }
  options.dataDir = dataDir;
  if (!clock.empty()) {
    options.clock = platform::DateTime::Parse(clock);
    if (!options.clock) {
      std::fprintf(stderr, "cranked: --clock \"%s\" is not a local time of the form yyyy/MM/dd HH:mm:ss\n",
                   clock.c_str());
      return kUsageError;
    }
  }
  options.jsonReport = report == "json";
  options.ghost = ghost == "on";

  if (bikeTest >= 0) return RunBikeTest(bikeTest, options.jsonReport);

  if (prefsDump) {
    // Only looks: no folder is created and nothing is moved or written.
    const std::filesystem::path dir =
        dataDir.empty() ? platform::PreferenceFile::DefaultDirectory(false) : std::filesystem::path(dataDir);
    platform::PreferenceFile store(dir / platform::PreferenceFile::kFileName,
                                   platform::PreferenceFile::kBusyTimeout,
                                   platform::PreferenceFile::Access::ReadOnly);
    std::printf("%s\n", store.DumpJson().c_str());
    return 0;
  }

  if (!windowSize.empty()) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 320 || h < 200 || w > 16384 ||
        h > 16384) {
      std::fprintf(stderr, "cranked: --window \"%s\" is not a size like 1280x720\n", windowSize.c_str());
      return kUsageError;
    }
    window.width = w;
    window.height = h;
  }

  if (!options.headless) {
    try {
      GameRun run(options);
      return platform::RunWindowLoop(run.world(), window);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "cranked: %s\n", e.what());
      return kUsageError;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cranked: %s\n", e.what());
      return 1;
    }
  }
  try {
    GameRun run(options);
    int code = 0;
    try {
      code = run.RunHeadless();
    } catch (const platform::ScriptedInputError& e) {
      std::fprintf(stderr, "cranked: %s\n", e.what());
      code = kUsageError;
    }
    if (!report.empty()) std::printf("%s\n", run.Report().c_str());
    return code;
  } catch (const platform::ScriptedInputError& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  } catch (const std::invalid_argument& e) {  // a bad option value found while starting
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return 1;
  }
}

}  // namespace cranked
