#include "app/GameRun.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "content/AdsBuilder.h"
#include "content/AdsData.h"
#include "content/DataPaths.h"
#include "content/DataReader.h"
#include "content/GameScenes.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/system/DateTime.h"
#include "platform/system/LocalClock.h"
#include "platform/system/Reachability.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

GameRun::GameRun(const RunOptions& options) : options_(options) {
  world_ = std::make_unique<platform::World>(platform::WorldOptions{options.seed, options.headless});
  // The saved game: file-backed, added before anything asks for a store.
  const std::filesystem::path dir =
      options.dataDir.empty() ? platform::PreferenceFile::DefaultDirectory() : options.dataDir;
  world_->AddSystem<platform::PreferenceFile>(dir / platform::PreferenceFile::kFileName);
  // Headless runs are a pure function of their inputs and seed: the local clock starts at a
  // fixed moment and the network counts as reachable, unless the command line says otherwise.
  if (options.clock) {
    platform::LocalClock::Of(*world_).SetStart(*options.clock);
  } else if (options.headless) {
    platform::LocalClock::Of(*world_).SetStart(platform::DateTime(2026, 6, 1, 12, 0, 0));
  }
  if (options.offline) {
    platform::Reachability::SetOverride(false);
  } else if (options.headless) {
    platform::Reachability::SetOverride(true);
  }
  AdSettings ads;
  if (std::string error = LoadAdSettings(DataFile("ads.json"), ads); !error.empty()) throw DataError(error);
  if (std::string error = ConfigureAdNetwork(*world_, ads, options.ads); !error.empty()) {
    throw std::invalid_argument("--ads: " + error);
  }
  if (!options.inputScript.empty()) platform::ScriptedInput::Load(options.inputScript)->AttachTo(*world_);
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
    if (options_.frames > 0 && framesRun_ >= options_.frames) break;
    if (options_.maxSeconds > 0.0f &&
        static_cast<double>(framesRun_) * dt >= static_cast<double>(options_.maxSeconds)) {
      break;
    }
    if (options_.frames <= 0 && options_.maxSeconds <= 0.0f) break;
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
  return report.dump();
}

}  // namespace cranked
