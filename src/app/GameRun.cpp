#include "app/GameRun.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/Autopilot.h"
#include "app/RideReport.h"
#include "content/loaders/AdsData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/TrackData.h"
#include "content/scenes/AdsBuilder.h"
#include "content/scenes/GameScenes.h"
#include "menu/LevelSelManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/scenes/SceneManager.h"
#include "platform/system/DateTime.h"
#include "platform/system/LocalClock.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/Reachability.h"
#include "player/InterfaceSize.h"
#include "race/AppController.h"
#include "race/GhostLibrary.h"
#include "race/Splash.h"

namespace cranked {

namespace {
constexpr double kUnboundedRunLimit = 3600.0;  // seconds of game time
}  // namespace

std::string SelectRide(const std::string& ride, int bike, int rider) {
  if (bike < 0 || rider < 0) return "--bike and --rider take an index from 0";
  if (ride == "stunt") {
    AppController::SelectedMode = 1;
  } else if (ride.starts_with("career:")) {
    const std::string n = ride.substr(7);
    if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(n) < 1 || std::stoi(n) > CareerLevelCount())
      return "--ride \"" + ride + "\": the career has levels 1 to " + std::to_string(CareerLevelCount());
    AppController::SelectedMode = 0;
    LevelSelManager::levelNumber = std::stoi(n);
  } else {
    return "--ride \"" + ride + "\" is not career:N or stunt";
  }
  AppController::SelectedCycle = bike;
  AppController::SelectedCharacter = rider;
  return "";
}

GameRun::GameRun(const RunOptions& options) : options_(options) {
  CheckGameData();  // before anything is built: a broken file stops the run here
  Splash::sceneAfterSplash = kMainMenuScene;
  if (!options.ride.empty()) {
    if (std::string error = SelectRide(options.ride, options.bike, options.rider); !error.empty())
      throw std::invalid_argument(error);
    Splash::sceneAfterSplash = kGameplayScene;
  }
  // The saved game: one run per folder, file-backed, added before anything asks for a store.
  const std::filesystem::path dir =
      options.dataDir.empty() ? platform::PreferenceFile::DefaultDirectory() : options.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);  // a failure is the store's to report
  folderLock_ = std::make_unique<platform::FolderLock>(dir, options.folderWait);
  world_ = std::make_unique<platform::World>(
      platform::WorldOptions{options.seed, options.headless, /*visuals=*/!options.headless});
  world_->AddSystem<platform::PreferenceFile>(dir / platform::PreferenceFile::kFileName);
  world_->AddSystem<GhostLibrary>(dir / GhostLibrary::kFolder).ghostsOff = !options.ghost;
  InterfaceSize::Apply(*world_);
  // Headless runs are a pure function of their inputs and seed: the local clock starts at a
  // fixed moment and the network counts as reachable, unless the command line says otherwise.
  if (options.clock) {
    platform::LocalClock::Of(*world_).SetStart(*options.clock);
  } else if (options.headless) {
    platform::LocalClock::Of(*world_).SetStart(platform::DateTime(2026, 6, 1, 12, 0, 0));
  }
  // Nothing draws a headless run's rider: its rig's constraints are evaluated only when the
  // ghost recorder or the ragdoll reads the pose.
  if (options.headless) platform::AnimationSystem::Of(*world_).SetRigsOnDemand(true);
  if (options.offline) {
    platform::Reachability::SetOverride(false);
  } else if (options.headless) {
    platform::Reachability::SetOverride(true);
  }
  const AdSettings ads = LoadAdSettings(DataFile("ads.json"));
  if (std::string error = ConfigureAdNetwork(*world_, ads, options.ads); !error.empty()) {
    throw std::invalid_argument(error);  // it names the option
  }
  if (!options.inputScript.empty()) platform::ScriptedInput::Load(options.inputScript)->AttachTo(*world_);
  RideReport::Of(*world_).exitOnEnd = options.exitOnEnd;
  if (options.autopilot) Autopilot::AttachTo(*world_);
  auto& scenes = platform::SceneManager::Of(*world_);
  RegisterGameScenes(scenes);
  scenes.LoadNow(kSplashScene);
}

GameRun::~GameRun() {
  if (world_) world_->Quit();
}

int GameRun::RunHeadless() {
  const auto start = std::chrono::steady_clock::now();
  const float dt = options_.frameTime;
  while (!world_->quitRequested()) {
    if (const int signal = platform::QuitSignals::Received()) {
      platform::Log::Info("stopped by signal " + std::to_string(signal) + "; saving and quitting");
      break;
    }
    if (options_.frames > 0 && framesRun_ >= options_.frames) break;
    if (options_.maxSeconds > 0.0f &&
        static_cast<double>(framesRun_) * dt >= static_cast<double>(options_.maxSeconds)) {
      break;
    }
    if (options_.frames <= 0 && options_.maxSeconds <= 0.0f) {
      // Unbounded, a run lasts only if it ends by itself at an end panel; an hour of game
      // time stops one whose ride never ends (no input, a stuck bicycle).
      if (!options_.exitOnEnd) break;
      if (static_cast<double>(framesRun_) * dt >= kUnboundedRunLimit) {
        platform::Log::Warning("headless run stopped after " +
                               std::to_string(static_cast<int>(kUnboundedRunLimit)) +
                               " s of game time with no end panel (--max-seconds sets the bound)");
        break;
      }
    }
    world_->Frame(dt);
    ++framesRun_;
  }
  wallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  world_->Quit();
  return 0;
}

std::string GameRun::Report() const {
  nlohmann::json report;
  report["scene"] = world_->activeScene().buildIndex();
  report["sceneName"] = world_->activeScene().name();
  report["frames"] = framesRun_;
  report["simulatedSeconds"] = std::round(static_cast<double>(framesRun_) * options_.frameTime * 1e6) / 1e6;
  report["wallSeconds"] = wallSeconds_;
  if (auto* ride = world_->GetSystem<RideReport>()) report.update(ride->Fields());
  return report.dump();
}

}  // namespace cranked
