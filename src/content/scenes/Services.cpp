/*
 * Sets up the wallet, audio manager and ad manager in one call, and hands the player's stored
 * settings and control bindings to the current world's mixer and input system.
 */
#include "content/scenes/Services.h"

#include <string>

#include "audio/SettingsManager.h"
#include "content/loaders/AdsData.h"
#include "content/loaders/DataPaths.h"
#include "content/scenes/AdsBuilder.h"
#include "content/scenes/AudioManagerBuilder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "player/ControlBindings.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"

namespace cranked {

void BuildServices() {
  // One balance everywhere: the wallet keeps the key the skins shop and the reward box read.
  auto& wallet = platform::GameObject::Create("CurrencyManager").AddComponent<CurrencyManager>();
  wallet._coinsPref = std::string(keys::kCoins);

  BuildAudioManager();
  // Static call on the current world's mixer, so stored sound settings take effect without a
  // SettingsManager component, which the settings panel adds only when it is built.
  SettingsManager::ApplyStored(platform::AudioSystem::Of(platform::World::Current()).mixer());
  ControlBindings::ApplyStored(platform::InputSystem::Of(platform::World::Current()));

  // Loaded first because the ad manager is built from these settings.
  const AdSettings ads = LoadAdSettings(DataFile("ads.json"));
  BuildAdsManager(ads);
}

}  // namespace cranked
