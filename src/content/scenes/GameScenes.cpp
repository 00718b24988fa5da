/*
 * Test-loads the data files and registers the scene builders. The check discards what it loads,
 * apart from two counts and each track while it is examined, and relies on the loaders to throw,
 * so the first failure ends it and later files stay unread. Registration passes the builder
 * functions on without calling them.
 */
#include "content/scenes/GameScenes.h"

#include "content/loaders/AdsData.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/GarageData.h"
#include "content/loaders/ProfileData.h"
#include "content/loaders/RewardData.h"
#include "content/loaders/RiderData.h"
#include "content/loaders/TrackData.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/SplashScene.h"
#include "content/track/TrackBuilder.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

void CheckGameData() {
  const std::size_t bicycles = LoadBicycles(DataFile("bicycles.json")).size();
  const std::size_t riders = LoadRiders(DataFile("riders.json")).size();
  // The garage loader takes both counts, so bicycles and riders must be read first.
  LoadGarageData(DataFile("garage.json"), bicycles, riders);
  LoadSkins(DataFile("skins.json"));
  LoadAvatars(DataFile("avatars.json"));
  LoadPrizeTable(DataFile("prizes.json"));
  LoadDailyRewards(DataFile("daily-rewards.json"));
  LoadAdSettings(DataFile("ads.json"));
  LoadHouseAds(DataFile("house-ads.json"));
  auto track = [](const std::filesystem::path& file, bool stunt) {
    const TrackDefinition d = LoadTrackDefinition(file);
    // A track can load well and still be in the wrong role, so its flag is compared with the role
    // asked for.
    if (d.stunt != stunt)
      throw DataError(
          file.string() + ": /stunt: " +
          (stunt ? "the stunt track must say \"stunt\": true" : "a career level is not the stunt track"));
    CheckTrackBounds(d);
  };
  // Levels count from 1: a count of 3 checks levels 1, 2 and 3.
  for (int level = 1; level <= CareerLevelCount(); ++level) track(CareerLevelFile(level), false);
  track(StuntTrackFile(), true);
}

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.Register(kSplashScene, "Splash", BuildSplashScene);
  scenes.Register(kMainMenuScene, "MainMenu", BuildMenuScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace cranked
