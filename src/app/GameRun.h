#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/World.h"
#include "platform/prefs/FolderLock.h"
#include "platform/system/DateTime.h"

namespace cranked {

// Everything a run of the game is started with, from the command line.
struct RunOptions {
  std::uint64_t seed = 0;
  std::filesystem::path dataDir;            // where the preference store lives; empty: the default
  std::optional<platform::DateTime> clock;  // the local clock starts there (then runs on)
  bool headless = false;
  int frames = 0;                  // headless: frames to run (0: until --max-seconds)
  float frameTime = 1.0f / 60.0f;  // headless fixed frame time, seconds
  float maxSeconds = 0.0f;         // headless: stop after this much simulated time (0: none)
  bool jsonReport = false;
  bool offline = false;     // the ad network sees no internet
  std::string inputScript;  // --input FILE: timed scripted input
  std::string ads;          // --ads fill=..,latency=..,watch=..: the simulated ad network
  std::string ride;         // --ride career:N|stunt: start that ride after the splash
  int bike = 0, rider = 0;  // --bike, --rider: the ride's bicycle and rider
  bool autopilot = false;   // the test rider rides
  bool exitOnEnd = false;   // end the run 2 s after an end panel shows
  bool ghost = true;        // --ghost on|off: the track's ghost rides along
  // How long to wait for another run to let go of the data folder before giving up.
  std::chrono::milliseconds folderWait{5000};
};

// Parses --ride's value: "career:N" (1 to the career length) or "stunt"; sets the ride selection. Returns
// "" or what is wrong with the value.
std::string SelectRide(const std::string& ride, int bike, int rider);

// One run: a World with the platform systems, the preference store and the build's scenes,
// started at the splash.
class GameRun {
 public:
  explicit GameRun(const RunOptions& options);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  platform::World& world() { return *world_; }
  const RunOptions& options() const { return options_; }

  // Checks every data file, builds the World and loads the splash. Throws DataError naming
  // a broken data file, ScriptedInputError for a broken input script, platform::StoreInUseError
  // when another run holds the data folder for longer than `folderWait`.
  // Runs headless to the end given by the options; returns the exit code.
  int RunHeadless();
  // The report of a run: one JSON object.
  std::string Report() const;

  int framesRun() const { return framesRun_; }

 private:
  RunOptions options_;
  std::unique_ptr<platform::FolderLock> folderLock_;  // outlives the World, which saves on quit
  std::unique_ptr<platform::World> world_;
  int framesRun_ = 0;
  double wallSeconds_ = 0.0;
};

}  // namespace cranked
