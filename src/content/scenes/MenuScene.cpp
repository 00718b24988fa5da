#include "content/scenes/MenuScene.h"

#include <memory>
#include <string>
#include <vector>

#include "ads/RewardAdPanels.h"
#include "bicycle/BicycleController.h"
#include "content/loaders/AdsData.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/GarageData.h"
#include "content/loaders/ProfileData.h"
#include "content/scenes/AdsBuilder.h"
#include "content/scenes/AudioManagerBuilder.h"
#include "content/scenes/GaragePanel.h"
#include "content/scenes/LevelListPanel.h"
#include "content/scenes/LoadingOverlay.h"
#include "content/scenes/MainMenuPanel.h"
#include "content/scenes/MenuBackdrop.h"
#include "content/scenes/MenuContext.h"
#include "content/scenes/ProfilePanel.h"
#include "content/scenes/RewardPanels.h"
#include "content/scenes/Services.h"
#include "content/scenes/SettingsPanel.h"
#include "content/scenes/SkinsPanel.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/ui/UiBuilder.h"
#include "menu/CarSelectionManager.h"
#include "menu/LevelSelManager.h"
#include "menu/MainMenu.h"
#include "menu/MenuStandCover.h"
#include "menu/SelectionManagerForCharacter.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/ui/Sprites.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/Loading.h"

namespace cranked {

using namespace ui;
using platform::GameObject;

namespace {

// The records and preview models the garage tabs point into; lives with the scene.
class MenuData : public platform::Behaviour {
 public:
  GarageData garage;
};

// A bicycle for show: the real template with its bodies held still and its controller off.
platform::Template ShowBicycle(platform::Template ride) {
  return {ride.name, [build = ride.build](GameObject& root) {
            build(root);
            for (platform::Rigidbody* body : root.GetComponentsInChildren<platform::Rigidbody>())
              body->SetKinematic(true);
            if (auto* controller = root.GetComponent<BicycleController>()) controller->SetEnabled(false);
          }};
}

// A rider for show, seated on the bicycle of the ride choice as in a ride: `onBicycle` holds
// one show bicycle per bicycle index, each seating this rider. The bicycle stands 0.2 m up,
// as the bicycle tab's preview does, so the two tabs show the same picture.
platform::Template ShowRider(const std::string& name, std::vector<platform::Template> onBicycle) {
  return {name, [onBicycle = std::move(onBicycle)](GameObject& root) {
            if (onBicycle.empty()) return;
            const int i = AppController::SelectedCycle;
            const auto& bicycle =
                onBicycle[i >= 0 && i < static_cast<int>(onBicycle.size()) ? static_cast<std::size_t>(i) : 0];
            GameObject& seat = GameObject::Create(bicycle.name, &root.transform());
            seat.transform().SetLocalPosition({0, 0.2f, 0});
            bicycle.build(seat);
          }};
}

// The garage's records with their show models: each bicycle in the chosen skin, each rider
// on every bicycle.
void LoadShowModels(GarageData& garage, const std::vector<platform::Template>& bicycles,
                    const std::vector<platform::Template>& riders,
                    const std::vector<std::shared_ptr<platform::Material>>& skinMaterials) {
  // The garage and the menu stand show each bicycle in the chosen skin.
  for (std::size_t i = 0; i < bicycles.size(); ++i)
    garage.bicycles._weapons[i]._model = WithChosenSkin(ShowBicycle(bicycles[i]), skinMaterials);
  const std::vector<BicycleDef> bicycleDefs = LoadBicycles(DataFile("bicycles.json"));
  for (std::size_t j = 0; j < riders.size(); ++j) {
    // Every seat index of these bicycles holds rider j, whatever the rider choice.
    const std::vector<platform::Template> only(riders.size(), riders[j]);
    std::vector<platform::Template> onBicycle;
    for (const BicycleDef& def : bicycleDefs) onBicycle.push_back(ShowBicycle(BicycleTemplate(def, only)));
    garage.characters._weapons[j]._model = ShowRider(riders[j].name, std::move(onBicycle));
  }
}

// The canvas and its navigator, looking through the backdrop's cameras.
MainMenu& BuildMenuCanvas(const MenuBackdrop& set) {
  GameObject& canvas = Stretch("MenuCanvas", nullptr);
  auto& menu = canvas.AddComponent<MainMenu>();
  menu.MainMenuCam = &set.menuCam;
  menu.GarageCam = &set.garageCam;
  menu.CharacterCam = &set.characterCam;
  menu._loading = &BuildLoadingOverlay();
  menu.SelectedGarageImg = platform::Sprites::Shape("rounded", palette::kOrange);
  menu.DullSelectedImg = platform::Sprites::Shape("rounded", palette::kTrack);
  return menu;
}

// The rewarded ads over everything, granting into the level list and the garage's tabs.
void BuildMenuRewardedAds(const MenuContext& m, const AdSettings& adSettings, LevelSelManager& levels,
                          const GarageTabs& tabs) {
  RewardAdPanels& ads = BuildRewardedAds(&m.canvas.transform(), adSettings);
  ads._FmManager = &m.menu;
  ads._CSM = &tabs.bicycles;
  ads._playerSelManager = &tabs.riders;
  ads._LSM = &levels;
  platform::Ref<LevelSelManager> lsm = &levels;
  platform::Ref<CarSelectionManager> csm = &tabs.bicycles;
  platform::Ref<SelectionManagerForCharacter> psm = &tabs.riders;
  platform::Ref<MainMenu> fm = &m.menu;
  ads.unlockLevelWithAd = [lsm] {
    if (lsm) lsm->UnlockLevelWithAd();
  };
  ads.cycleWatchedAd = [csm] {
    if (csm) csm->CheckWatchedAdofSpecificWeapon();
  };
  ads.characterWatchedAd = [psm] {
    if (psm) psm->CheckWatchedAdofSpecificWeapon();
  };
  ads.watchAdToGetCoins = [fm]() -> GameObject* { return fm ? fm->WatchAdToGetCoins.get() : nullptr; };
}

}  // namespace

platform::SceneBuild BuildMenuScene(platform::Scene&) {
  // The services normally come from the splash; a run started here builds them itself.
  BuildServices();
  BuildAudioManager();

  GameObject& dataHolder = GameObject::Create("MenuData");
  MenuData& data = dataHolder.AddComponent<MenuData>();
  std::vector<platform::Template> bicycles = LoadBicycleTemplates(RiderTemplates());
  std::vector<platform::Template> riders = RiderTemplates();
  data.garage = LoadGarageData(DataFile("garage.json"), bicycles.size(), riders.size());
  const std::vector<SkinDef> skins = LoadSkins(DataFile("skins.json"));
  std::vector<std::shared_ptr<platform::Material>> skinMaterials;
  for (const SkinDef& skin : skins)
    skinMaterials.push_back(platform::Material::Create(skin.color, skin.name));
  LoadShowModels(data.garage, bicycles, riders, skinMaterials);
  const std::vector<platform::SpriteRef> avatars = LoadAvatars(DataFile("avatars.json"));
  const AdSettings adSettings = LoadAdSettings(DataFile("ads.json"));
  const HouseAds houseAds = LoadHouseAds(DataFile("house-ads.json"));
  co_yield 0.3f;

  // The ride choice stands as stored until the garage changes it.
  const int storedCycle = platform::PreferenceStore::ReadInt(keys::kSelectedWeapon, 0);
  const int storedChar = platform::PreferenceStore::ReadInt(keys::kSelectedChar, 0);
  AppController::SelectedCycle =
      storedCycle >= 0 && storedCycle < static_cast<int>(bicycles.size()) ? storedCycle : 0;
  AppController::SelectedCharacter =
      storedChar >= 0 && storedChar < static_cast<int>(riders.size()) ? storedChar : 0;

  const MenuBackdrop set = BuildMenuBackdrop(data.garage.bicycles);
  co_yield 0.6f;

  // The panels, in drawing order: each later one draws over (and takes the pointer before)
  // the earlier ones. The top bar stays over every full-screen panel.
  MainMenu& menu = BuildMenuCanvas(set);
  const MenuContext m{menu.gameObject(), menu, [&menu] { menu.PlayClickSound(); }};
  const PlayerBadge badge = BuildTopBar(m, avatars);
  const SpinReminder spinNow = BuildMainMenuPanel(m, houseAds, adSettings);
  BuildFreeCoinsDialog(m);
  BuildModeSelection(m);
  LevelSelManager& levels = BuildLevelList(m);
  const GarageTabs garage = BuildGaragePanel(m, dataHolder, data.garage, set);
  BuildUnlockCelebration(m);
  BuildLinkNote(m);
  menu.SettingsPanel = &BuildSettingsPanel(m.canvas, m.click);
  BuildSkinsPanel(m, skins, skinMaterials, set.showStand);
  BuildPaintPanel(m, set.showStand, garage);
  BuildProfilePanel(m, avatars, badge);
  RewardPanels rewards = BuildRewardPanels(m.canvas.transform(), &spinNow.label, &spinNow.pulse);
  menu.SpinPanel = rewards.spinPanel;
  menu.DailyRewardPanel = rewards.dailyRewardPanel;
  menu.dailyRewardManager = rewards.dailyRewards;
  BuildMenuRewardedAds(m, adSettings, levels, garage);
  auto& cover = m.canvas.AddComponent<MenuStandCover>();
  cover.stand = &set.showStand;
  cover.panels = {menu.ModeSelPanel, menu.LevelSelPanel};
  co_yield 1.0f;
}

}  // namespace cranked
