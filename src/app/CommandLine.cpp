#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/BikeTest.h"
#include "app/GameIdentity.h"
#include "app/GameRun.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/RiderData.h"
#include "content/loaders/TrackData.h"
#include "content/synth/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/render/WindowLoop.h"
#include "platform/render/WindowOptions.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DateTime.h"
#include "platform/system/QuitSignals.h"
#include "race/GhostLibrary.h"
#include "race/GhostRide.h"
#include "race/Loading.h"
#include "race/RaceTimeText.h"

namespace cranked {

namespace {
constexpr int kUsageError = 2;

// What a ghost file holds, as one JSON object or one line of text.
std::string ReplayHeader(const GhostRide& ride, const std::string& file, bool json) {
  const auto centi = [](float t) { return std::round(static_cast<double>(t) * 100.0) / 100.0; };
  nlohmann::json splits = nlohmann::json::array();
  for (float t : ride.splits) splits.push_back(centi(t));
  if (!json) {
    return file + ": " + ride.track + ", bicycle " + std::to_string(ride.bicycle) + ", rider " +
           std::to_string(ride.rider) + ", " + RaceTimeText::Hundredths(ride.totalTime) + ", " +
           std::to_string(ride.splits.size()) + " splits, format " + std::to_string(ride.formatVersion);
  }
  nlohmann::json j;
  j["file"] = file;
  j["formatVersion"] = ride.formatVersion;
  j["gameVersion"] = ride.gameVersion;
  j["track"] = ride.track;
  j["bicycle"] = ride.bicycle;
  j["rider"] = ride.rider;
  j["skin"] = ride.skin;
  j["time"] = centi(ride.totalTime);
  j["splits"] = splits;
  j["samples"] = ride.samples.size();
  j["events"] = ride.events.size();
  return j.dump();
}

// The accepted ranges of the numeric options.
constexpr std::uint64_t kMaxFrames = 10'000'000;
constexpr double kMinFrameTime = 0.001, kMaxFrameTime = 0.25;  // seconds
constexpr double kMaxSeconds = 86'400.0;                       // a day of game time
constexpr double kMaxScreenshotAfter = 3'600.0;

// A bad option value; its text is the one line the run stops with.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A finite decimal number from `lo` to `hi`.
double Number(const char* option, const std::string& text, double lo, double hi) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(v) || v < lo || v > hi) {
    throw UsageError(std::string(option) + " \"" + text + "\": expected a number from " + Shown(lo) + " to " +
                     Shown(hi));
  }
  return v;
}

// A whole number from `lo` to `hi`, in decimal digits only.
std::uint64_t Whole(const char* option, const std::string& text, std::uint64_t lo, std::uint64_t hi) {
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || ec != std::errc() ||
      stop != end || v < lo || v > hi) {
    throw UsageError(std::string(option) + " \"" + text + "\": expected a whole number from " +
                     std::to_string(lo) + " to " + std::to_string(hi));
  }
  return v;
}

// An index into a list of `count` items named `items` in the message.
int Index(const char* option, const std::string& text, std::size_t count, const char* items) {
  if (count == 0) throw UsageError(std::string(option) + ": there are no " + items);
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || ec != std::errc() ||
      stop != end || v >= count) {
    throw UsageError(std::string(option) + " \"" + text + "\": the " + items + " are 0 to " +
                     std::to_string(count - 1));
  }
  return static_cast<int>(v);
}

// As near the process's start as the program can see: static initialisation, before main.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();

// A --screenshot file the run could not write: found now, not after the run's seconds.
void CheckScreenshotPath(const std::string& path) {
  const std::filesystem::path file(path);
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    throw UsageError("--screenshot \"" + path + "\" is a folder, not a file");
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  if (!std::filesystem::is_directory(folder, ec))
    throw UsageError("--screenshot \"" + path + "\": there is no folder " + folder.string());
}

// The command line's values as typed, and the options they become once checked.
struct CommandLineValues {
  RunOptions options;
  platform::WindowOptions window;
  std::string dataDir, report, seed, frames, frameTime, maxSeconds, bikeTest, bike, rider, after, clock,
      replay, windowSize;
  std::string ghost = "on";
  bool version = false;
  bool prefsDump = false;
  bool exitWhenInteractive = false;
};

void DeclareOptions(CLI::App& app, CommandLineValues& v) {
  RunOptions& options = v.options;
  app.add_flag("--version", v.version, "print the version and exit");
  app.add_option("--data-dir", v.dataDir, "where the saved game lives (default $XDG_DATA_HOME/cranked)");
  app.add_flag("--prefs-dump", v.prefsDump,
               "print every stored key with its type and value as JSON, then exit");
  app.add_option("--seed", v.seed, "seed of the run's random numbers (0 to 2^64 - 1)");
  app.add_flag("--headless", options.headless, "run with no window, no GL and no audio device");
  app.add_option("--frames", v.frames, "headless: frames to run (0 to 10000000)");
  app.add_option("--frame-time", v.frameTime, "headless: seconds per frame, 0.001 to 0.25 (default 1/60)");
  app.add_option("--max-seconds", v.maxSeconds, "headless: stop after this much game time (0 to 86400 s)");
  app.add_option("--clock", v.clock,
                 "start the local clock at \"yyyy/MM/dd HH:mm:ss\" (it runs on from there)");
  app.add_flag("--offline", options.offline, "run as if there were no internet connection");
  app.add_option("--input", options.inputScript, "play timed input from a JSON file")
      ->check(CLI::ExistingFile);
  app.add_option("--ads", options.ads,
                 "the simulated ad network: fill=0.9,latency=1.5,watch=complete|skip|random");
  app.add_option("--bike-test", v.bikeTest, "headless: ride bicycle N through the proving ground and report");
  // The career's length comes from the level files; without a data folder the help still shows
  // and the run names the missing folder after parsing.
  std::string careerLevels;
  try {
    careerLevels = " (1-" + std::to_string(CareerLevelCount()) + ")";
  } catch (const std::runtime_error&) {
  }
  app.add_option("--ride", options.ride,
                 "start a ride after the splash: career:N" + careerLevels + " or stunt");
  app.add_option("--bike", v.bike, "the ride's bicycle index (default 0)");
  app.add_option("--rider", v.rider, "the ride's rider index (default 0)");
  app.add_flag("--autopilot", options.autopilot, "let the test rider ride");
  app.add_flag("--exit-on-end", options.exitOnEnd, "end the run 2 s after an end panel shows");
  app.add_option("--replay", v.replay,
                 "play a ghost file in the window; with --headless --report json print its header");
  app.add_option("--ghost", v.ghost, "on (default) or off: the track's best ride rides along as a ghost")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("--window", v.windowSize,
                 "window size in pixels, WxH, this run (default: the size at the last exit, or 1280x720)");
  app.add_flag("--fullscreen", v.window.fullscreen, "start fullscreen this run (F11 toggles)");
  app.add_option("--screenshot", v.window.screenshotPath, "write a PNG of the frame on screen, then exit");
  app.add_option("--after", v.after, "seconds before --screenshot is taken (0 to 3600)");
  app.add_flag(
      "--exit-when-interactive", v.exitWhenInteractive,
      "end the run at the first frame the main menu takes input in, printing the seconds since launch");
  app.add_option("--report", v.report, "print a report when the run ends")
      ->check(CLI::IsMember({"json", "text"}));
}

// The numeric and index options into `v.options` and `v.window`; returns the --bike-test
// bicycle or -1. Throws UsageError, or DataError for a broken data file.
int CheckValues(const CLI::App& app, CommandLineValues& v) {
  RunOptions& options = v.options;
  int bikeTestIndex = -1;
  // An option given an empty value is a mistake, not a request for the default.
  const std::pair<const char*, const std::string*> texts[] = {
      {"--data-dir", &v.dataDir}, {"--clock", &v.clock},       {"--ads", &options.ads},
      {"--ride", &options.ride},  {"--window", &v.windowSize}, {"--screenshot", &v.window.screenshotPath},
      {"--replay", &v.replay}};
  for (const auto& [name, value] : texts) {
    if (app.count(name) > 0 && value->empty()) throw UsageError(std::string(name) + " needs a value");
  }
  if (app.count("--seed"))
    options.seed = Whole("--seed", v.seed, 0, std::numeric_limits<std::uint64_t>::max());
  if (app.count("--frames")) options.frames = static_cast<int>(Whole("--frames", v.frames, 0, kMaxFrames));
  if (app.count("--frame-time"))
    options.frameTime = static_cast<float>(Number("--frame-time", v.frameTime, kMinFrameTime, kMaxFrameTime));
  if (app.count("--max-seconds"))
    options.maxSeconds = static_cast<float>(Number("--max-seconds", v.maxSeconds, 0.0, kMaxSeconds));
  if (app.count("--after"))
    v.window.screenshotAfter = static_cast<float>(Number("--after", v.after, 0.0, kMaxScreenshotAfter));
  // What only a window does is refused with --headless rather than quietly dropped.
  if (options.headless) {
    for (const char* name :
         {"--window", "--fullscreen", "--screenshot", "--after", "--exit-when-interactive"}) {
      if (app.count(name) > 0)
        throw UsageError(std::string(name) + " needs a window; it cannot be used with --headless");
    }
  }
  if (!v.window.screenshotPath.empty()) CheckScreenshotPath(v.window.screenshotPath);
  if (v.exitWhenInteractive) {
    v.window.exitWhenSceneInteractive = kMainMenuScene;
    v.window.launched = kLaunched;
  }
  if (app.count("--bike") || app.count("--bike-test")) {
    const std::size_t bikes = LoadBicycles(DataFile("bicycles.json")).size();
    if (app.count("--bike")) options.bike = Index("--bike", v.bike, bikes, "bicycles");
    if (app.count("--bike-test")) bikeTestIndex = Index("--bike-test", v.bikeTest, bikes, "bicycles");
  }
  if (app.count("--rider"))
    options.rider = Index("--rider", v.rider, LoadRiders(DataFile("riders.json")).size(), "riders");
  return bikeTestIndex;
}

// --clock into `options`; false (with the message printed) for a text that is no local time.
bool ReadClock(const std::string& clock, RunOptions& options) {
  if (clock.empty()) return true;
  options.clock = platform::DateTime::Parse(clock);
  if (!options.clock) {
    std::fprintf(stderr, "cranked: --clock \"%s\" is not a local time of the form yyyy/MM/dd HH:mm:ss\n",
                 clock.c_str());
    return false;
  }
  return true;
}

// Reads the --replay file into `replayRide` and makes its ride the run's. Returns the exit
// code where the run ends here: a file that cannot be read or holds a ride this game does
// not have, or a headless run, which only prints the file's header.
std::optional<int> LoadReplay(const std::string& replay, RunOptions& options,
                              std::optional<GhostRide>& replayRide) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  GhostRide ride;
  if (!platform::AtomicFile::Read(replay, GhostRide::kMaxFileBytes, bytes, error) ||
      !GhostRide::Decode(bytes, "", ride, error)) {
    std::fprintf(stderr, "cranked: --replay %s: %s\n", replay.c_str(), error.c_str());
    return kUsageError;
  }
  if (std::string bad = SelectRide(ride.track, ride.bicycle, ride.rider); !bad.empty()) {
    std::fprintf(stderr, "cranked: --replay %s: it holds a ride this game does not have (%s)\n",
                 replay.c_str(), bad.c_str());
    return kUsageError;
  }
  if (options.headless) {
    std::printf("%s\n", ReplayHeader(ride, replay, options.jsonReport).c_str());
    return 0;
  }
  options.ride = ride.track;
  options.bike = ride.bicycle;
  options.rider = ride.rider;
  replayRide = std::move(ride);
  return std::nullopt;
}

// --prefs-dump. Only looks: no folder is created and nothing is moved or written.
int DumpPrefs(const std::string& dataDir) {
  const std::filesystem::path dir =
      dataDir.empty() ? platform::PreferenceFile::DefaultDirectory(false) : std::filesystem::path(dataDir);
  platform::PreferenceFile store(dir / platform::PreferenceFile::kFileName,
                                 platform::PreferenceFile::kBusyTimeout,
                                 platform::PreferenceFile::Access::ReadOnly);
  std::printf("%s\n", store.DumpJson().c_str());
  return 0;
}

// --window WxH into `window`; false (with the message printed) for anything else.
bool ReadWindowSize(const std::string& windowSize, platform::WindowOptions& window) {
  int w = 0, h = 0;
  char extra = 0;
  if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 320 || h < 200 || w > 16384 ||
      h > 16384) {
    std::fprintf(stderr, "cranked: --window \"%s\" is not a size like 1280x720\n", windowSize.c_str());
    return false;
  }
  window.width = w;
  window.height = h;
  window.sizeGiven = true;
  return true;
}

int RunWindowed(const RunOptions& options, const platform::WindowOptions& window,
                std::optional<GhostRide> replayRide) {
  try {
    GameRun run(options);
    if (replayRide) GhostLibrary::Of(run.world()).pendingReplay = std::move(replayRide);
    return platform::RunWindowLoop(run.world(), window);
  } catch (const platform::ScriptedInputError& e) {  // at start, or an event that found nothing
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  } catch (const DataError& e) {  // a broken data file, found before the first frame
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return 1;
  }
}

// A headless run; prints its report at the end when `printReport`.
int RunHeadlessGame(const RunOptions& options, bool printReport) {
  try {
    GameRun run(options);
    int code = 0;
    try {
      code = run.RunHeadless();
    } catch (const platform::ScriptedInputError& e) {
      std::fprintf(stderr, "cranked: %s\n", e.what());
      code = kUsageError;
    }
    if (printReport) std::printf("%s\n", run.Report().c_str());
    return code;
  } catch (const platform::ScriptedInputError& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  } catch (const DataError& e) {  // a broken data file, found before the first frame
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
}  // namespace

int RunCommandLine(int argc, char** argv) {
  platform::QuitSignals::Install();
  CLI::App app{"Cranked: a bicycle stunt-racing game"};
  CommandLineValues v;
  DeclareOptions(app, v);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  }
  if (v.version) {
    std::printf("cranked %s\n", CRANKED_VERSION);
    return 0;
  }
  // The game tells the platform who it is and where its data is, once, before anything runs.
  try {
    platform::ApplicationInfo::Set(GameIdentity());
  } catch (const DataMissing& e) {
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  }
  // Later starts read the synthesised sounds instead of making them again.
  SoundBank::Shared().UseCache(platform::ApplicationInfo::CacheDirectory());
  int bikeTestIndex = -1;
  try {
    bikeTestIndex = CheckValues(app, v);
  } catch (const std::runtime_error& e) {  // UsageError, or a broken data file (DataError)
    std::fprintf(stderr, "cranked: %s\n", e.what());
    return kUsageError;
  }
  RunOptions& options = v.options;
  options.dataDir = v.dataDir;
  if (!ReadClock(v.clock, options)) return kUsageError;
  options.jsonReport = v.report == "json";
  options.ghost = v.ghost == "on";

  if (bikeTestIndex >= 0) return RunBikeTest(bikeTestIndex, options.jsonReport);

  std::optional<GhostRide> replayRide;
  if (!v.replay.empty()) {
    if (const std::optional<int> code = LoadReplay(v.replay, options, replayRide)) return *code;
  }
  if (v.prefsDump) return DumpPrefs(v.dataDir);
  if (!v.windowSize.empty() && !ReadWindowSize(v.windowSize, v.window)) return kUsageError;

  // A run with no audio device hears nothing: its clips need their lengths, not their samples.
  SoundBank::Shared().UseLengthsOnly(options.headless);
  // A window's start reads the bank from its cache (or synthesises it) in the background while
  // it checks the data, opens the saved game and the window, and nothing waits for it: each
  // sound plays from when it is there.
  if (!options.headless) SoundBank::Shared().Prefetch();

  if (!options.headless) {
    const int code = RunWindowed(options, v.window, std::move(replayRide));
    SoundBank::Shared().WaitForPrefetch();  // a short run leaves it making (and then keeping) the bank
    return code;
  }
  return RunHeadlessGame(options, !v.report.empty());
}

}  // namespace cranked
