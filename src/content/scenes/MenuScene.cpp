#include "content/scenes/MenuScene.h"

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardAdPanels.h"
#include "ads/RewardedAdManager.h"
#include "audio/SettingsManager.h"
#include "bicycle/BicycleController.h"
#include "content/loaders/AdsData.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/GarageData.h"
#include "content/loaders/ProfileData.h"
#include "content/loaders/TrackData.h"
#include "content/scenes/AdsBuilder.h"
#include "content/scenes/AudioManagerBuilder.h"
#include "content/scenes/GarageThumbnails.h"
#include "content/scenes/LoadingOverlay.h"
#include "content/scenes/RewardPanels.h"
#include "content/scenes/Services.h"
#include "content/scenes/SettingsPanel.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/ui/UiBuilder.h"
#include "content/ui/Widgets.h"
#include "menu/AvatarsSel.h"
#include "menu/BtnUiUpdater.h"
#include "menu/CarSelectionManager.h"
#include "menu/CharacterBtn.h"
#include "menu/DialogueManager.h"
#include "menu/GarageTab.h"
#include "menu/LevelMedalBadge.h"
#include "menu/LevelSelManager.h"
#include "menu/MainMenu.h"
#include "menu/MenuStand.h"
#include "menu/SelectionManager.h"
#include "menu/SelectionManagerForCharacter.h"
#include "menu/WeaponBtn.h"
#include "menu/checkMegaModeStatus.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAnimator.h"
#include "platform/ui/Sprites.h"
#include "player/CurrencyUi.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/GhostRider.h"
#include "race/Loading.h"
#include "race/Medals.h"
#include "race/PadWatch.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

// Rewarded-ad identifiers the menu requests (the grants live in RewardAdPanels).
constexpr int kAdUnlockLevel = 0, kAdBicycle = 1, kAdCharacter = 2, kAdFreeCoins = 5;

// The records and preview models the garage tabs point into; lives with the scene.
class MenuData : public platform::Behaviour {
 public:
  GarageData garage;
};

// Turns the preview slowly so the whole bicycle or rider is seen.
class Turntable : public platform::Behaviour {
 public:
  float degreesPerSecond = 18.0f;

 protected:
  void Update() override {
    transform().SetLocalRotation(
        transform().localRotation() *
        platform::AngleAxis(degreesPerSecond * platform::Time::deltaTime(), {0, 1, 0}));
  }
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

// Keeps the rider tab's preview on the bicycle of the ride choice: when the bicycle tab
// changes the choice, the rider on show is seated again on the new one.
class RiderPreviewFollower : public platform::Behaviour {
 public:
  platform::Ref<GarageTab> tab;

 protected:
  void Update() override {
    if (!tab || shownCycle_ == AppController::SelectedCycle) return;
    const bool first = shownCycle_ < -1;
    shownCycle_ = AppController::SelectedCycle;
    if (!first) tab->LoadWeapon();  // the tab's own set-up shows the first one
  }

 private:
  int shownCycle_ = -2;
};

GameObject& Box(Transform* parent, const std::string& name, Vector3 at, Vector3 size, Color color) {
  GameObject& g = GameObject::Create(name, parent);
  g.transform().SetPosition(at);
  g.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box(size, color),
                                         platform::Material::Create(color));
  return g;
}

GameObject& Cam(const std::string& name, Vector3 at, Vector3 lookAt, float fov) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(at);
  g.transform().LookAt(lookAt);
  g.AddComponent<platform::VirtualCamera>().fieldOfView = fov;
  return g;
}

// Where things stand in the backdrop (m). The menu stand is seen from the front-right; the
// garage stand and the character stand have cameras of their own.
constexpr Vector3 kMenuStand{0, 0, 0};
constexpr Vector3 kGarageStand{8, 0, 0};
constexpr Vector3 kCharacterStand{16, 0, 0};

GameObject& Stand(const std::string& name, Vector3 at) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(at);
  GameObject& disc = GameObject::Create("Disc", &g.transform());
  disc.transform().SetLocalPosition({0, 0.05f, 0});
  const Color steel = Color::Hex(0x3A4660);
  disc.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Cylinder(1.4f, 0.1f, 32, steel),
                                            platform::Material::Create(steel));
  GameObject& top = GameObject::Create("Top", &g.transform());
  top.transform().SetLocalPosition({0, 0.1f, 0});
  return top;  // the placeholder the preview sits on
}

// The garage's screen plan, reference pixels. Left column: name and stats. Bottom: the Home
// button in the corner, then the item row. Right column, bottom up: Next or Home, the one
// action (Select, Selected or an offer), Paint. The three columns never share a pixel, so
// the 3D preview in the middle stays clear and nothing overlaps at any window shape (the
// canvas only grows, moving the corners apart).
namespace garage {
constexpr float kRowLeft = 200, kRowWidth = 1240, kRowY = 150, kRowHeight = 170;  // bottom-left anchored
constexpr float kColumnX = -260;                                                  // right anchored
constexpr Vector2 kColumnButton{360, 100};
constexpr float kNextY = 115, kActionY = 235, kPaintY = 355;  // from the bottom
constexpr Vector2 kPaintButton{360, 90};
}  // namespace garage

struct GarageWidgets {
  GameObject* selectBtn = nullptr;
  GameObject* selectedBtn = nullptr;
  GameObject* nextBtn = nullptr;
  GameObject* homeBtn = nullptr;
  GameObject* coinsBtn = nullptr;
  GameObject* gemsBtn = nullptr;
  GameObject* adsBtn = nullptr;
  platform::Label* coinsPrice = nullptr;
  platform::Label* gemsPrice = nullptr;
  platform::Label* adsCount = nullptr;
  platform::Label* name = nullptr;
  platform::Label* description = nullptr;
  GameObject* content = nullptr;
};

// The action area and texts of one garage tab, under `tab`. `prefix` keeps the names of
// the two tabs apart ("" bicycles, "Character" characters).
GarageWidgets BuildTabWidgets(GameObject& tab, const std::string& prefix, platform::Ref<GarageTab> owner,
                              MainMenu& menu, std::function<void()> next, std::function<void()> watchAd) {
  GarageWidgets w;
  // The item row along the bottom, between the Home button and the right column.
  GameObject& row = Node(prefix + "Row", &tab.transform(), {0.0f, 0.0f},
                         {garage::kRowLeft + garage::kRowWidth / 2, garage::kRowY},
                         {garage::kRowWidth, garage::kRowHeight});
  AddPanel(row, palette::kNavy);
  w.content = &Node("Content", &row.transform(), {0.0f, 0.5f}, {0, 0}, {0, garage::kRowHeight});
  // Name (and description) on the left.
  GameObject& info = Node(prefix + "Info", &tab.transform(), {0.0f, 0.5f}, {330, 130}, {560, 300});
  AddPanel(info, palette::kNavy);
  w.name = &Text(info, "Name", "", 56, {0.5f, 1.0f}, {0, -60}, {500, 80}, Color::White(), true);
  w.description = &Text(info, "Description", "", 28, {0.5f, 1.0f}, {0, -170}, {500, 130}, palette::kGrey);
  w.description->wrap = true;
  // The action area on the right.
  const Vector2 at{garage::kColumnX, garage::kActionY};
  const Vector2 size = garage::kColumnButton;
  auto act = [&](const std::string& name, Color c, const std::string& caption, std::function<void()> run,
                 const std::string& icon = "") -> GameObject& {
    platform::Button& b = Btn(tab, name, {1.0f, 0.0f}, at, size, c, caption, std::move(run), 36);
    b.primary = true;  // one of them shows: select, or one of the ways to unlock
    GameObject& g = b.gameObject();
    if (!icon.empty()) {  // the offers' icon sits left of their price or count
      GameObject& i = Node("Icon", &g.transform(), {0.0f, 0.5f}, {60, 0}, {60, 60});
      AddImage(i, Color::White(), "icon:" + icon).raycastTarget = false;
    }
    return g;
  };
  auto click = [&menu] { menu.PlayClickSound(); };
  w.selectBtn =
      &act(prefix.empty() ? "SelectWeapon" : "SelectCharacter", palette::kOrange, "SELECT", [owner, click] {
        click();
        if (owner) owner->SelectWeapon();
      });
  w.selectedBtn = &Node(prefix + "Selected", &tab.transform(), {1.0f, 0.0f}, at, size);
  AddImage(*w.selectedBtn, palette::kTeal, "rounded");
  Text(*w.selectedBtn, "Text", "SELECTED", 36, {0.5f, 0.5f}, {0, 0}, size, Color::White(), true);
  w.coinsBtn = &act(
      prefix + "UnlockWithCoins", palette::kGold, "",
      [owner, click] {
        click();
        if (owner) owner->UnlockBtn(0);
      },
      "coin");
  w.coinsPrice =
      &Text(*w.coinsBtn, "Price", "0", 40, {0.5f, 0.5f}, {30, 0}, {240, 90}, palette::kNavySolid, true);
  w.gemsBtn = &act(
      prefix + "UnlockWithGems", palette::kTeal, "",
      [owner, click] {
        click();
        if (owner) owner->UnlockBtn(2);
      },
      "gem");
  w.gemsPrice = &Text(*w.gemsBtn, "Price", "0", 40, {0.5f, 0.5f}, {30, 0}, {240, 90}, Color::White(), true);
  w.adsBtn = &act(
      prefix + "UnlockWithAds", palette::kOrange, "",
      [click, watchAd = std::move(watchAd)] {
        click();
        watchAd();
      },
      "play");
  w.adsCount = &Text(*w.adsBtn, "Count", "0/0", 40, {0.5f, 0.5f}, {30, 0}, {240, 90}, Color::White(), true);
  const Vector2 nextAt{garage::kColumnX, garage::kNextY};
  w.nextBtn = &Btn(tab, prefix + "NextBtn", {1.0f, 0.0f}, nextAt, size, palette::kOrange, "NEXT",
                   std::move(next), 36, "play")
                   .gameObject();
  w.homeBtn = &Btn(
                   tab, prefix + "HomeBtn", {1.0f, 0.0f}, nextAt, size, palette::kTeal, "HOME",
                   [&menu] { menu.GarageBackBtn(); }, 36, "home")
                   .gameObject();
  // With the shown item chosen, NEXT (or HOME) is the way on: the screen's primary action.
  for (GameObject* g : {w.nextBtn, w.homeBtn}) g->GetComponent<platform::Button>()->primary = true;
  for (GameObject* g : {w.selectBtn, w.selectedBtn, w.coinsBtn, w.gemsBtn, w.adsBtn, w.nextBtn, w.homeBtn})
    g->SetActive(false);
  return w;
}

// The item-button template of a garage row: picture, outline, padlock. `Btn` is the
// concrete button class.
template <class BtnT>
platform::Template ItemButtonTemplate(const std::string& prefix, const std::vector<WeaponData>& items,
                                      MainMenu& menu) {
  auto count = std::make_shared<int>(0);
  return {prefix + "Button", [prefix, count, &items, &menu](GameObject& root) {
            const int id = (*count)++;
            root.SetName(prefix + std::to_string(id));
            // The tiles share the row evenly, at most 200 px apart, with a margin at each end.
            const float pitch =
                std::min(200.0f, (garage::kRowWidth - 20.0f) /
                                     static_cast<float>(std::max<std::size_t>(1, items.size())));
            const float width = std::min(170.0f, pitch - 24.0f);
            auto& rt = root.AddComponent<platform::RectTransform>();
            rt.anchorMin = rt.anchorMax = {0.0f, 0.5f};
            rt.anchoredPosition = {10.0f + pitch * (static_cast<float>(id) + 0.5f), 0};
            rt.sizeDelta = {width, 140};
            GameObject& outline = Node("Outline", &root.transform(), {0.5f, 0.5f}, {0, 0}, {width, 140});
            AddImage(outline, palette::kGold, "rounded");
            outline.SetActive(false);
            GameObject& face = Node("Face", &root.transform(), {0.5f, 0.5f}, {0, 0}, {width - 14, 126});
            AddImage(face, palette::kTrack, "rounded");
            auto& button = root.AddComponent<platform::Button>();
            button.targetImage = face.GetComponent<platform::Image>();
            // Above the name: the item's picture (a rendered thumbnail, or its icon).
            GameObject& pic = Node("Picture", &root.transform(), {0.5f, 0.5f}, {0, 15}, {width - 24, 84});
            auto& picture = AddImage(pic, Color::White());
            picture.raycastTarget = false;
            const std::string caption =
                id < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(id)].itemName : "";
            Text(root, "Name", caption, 24, {0.5f, 0.0f}, {0, 20}, {width - 10, 30});
            GameObject& lock = Node("Lock", &root.transform(), {1.0f, 1.0f}, {-22, -22}, {36, 36});
            AddImage(lock, palette::kRed, "icon:lock").raycastTarget = false;
            auto& item = root.AddComponent<BtnT>();
            item._avatarImg = &picture;
            item._OutlineImg = &outline;
            item._lock = &lock;
            platform::Ref<BtnT> self = &item;
            button.AddListener([self, &menu] {
              menu.PlayClickSound();
              if (self) self->OnSelectCharacter();
            });
          }};
}

void BuildStatRow(GameObject& parent, const std::string& name, float y, platform::Ref<platform::Image>& fill,
                  platform::Ref<platform::Label>& value) {
  Text(parent, name + "Label", name, 28, {0.0f, 1.0f}, {110, y}, {200, 40}, Color::White(), true).alignment =
      platform::Label::Align::Left;
  GameObject& back = Node(name + "Back", &parent.transform(), {0.0f, 1.0f}, {340, y}, {240, 20});
  AddImage(back, palette::kTrack, "rounded");
  GameObject& bar = Node(name + "Fill", &parent.transform(), {0.0f, 1.0f}, {340, y}, {240, 20});
  platform::Image& img = AddImage(bar, palette::kOrange, "rounded");
  img.fillMethod = platform::Image::FillMethod::Horizontal;
  fill = &img;
  value = &Text(parent, name + "Value", "0", 28, {0.0f, 1.0f}, {510, y}, {80, 40}, palette::kGold, true);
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
  // The garage and the menu stand show each bicycle in the chosen skin.
  for (std::size_t i = 0; i < bicycles.size(); ++i)
    data.garage.bicycles._weapons[i]._model = WithChosenSkin(ShowBicycle(bicycles[i]), skinMaterials);
  {
    const std::vector<BicycleDef> bicycleDefs = LoadBicycles(DataFile("bicycles.json"));
    for (std::size_t j = 0; j < riders.size(); ++j) {
      // Every seat index of these bicycles holds rider j, whatever the rider choice.
      const std::vector<platform::Template> only(riders.size(), riders[j]);
      std::vector<platform::Template> onBicycle;
      for (const BicycleDef& def : bicycleDefs) onBicycle.push_back(ShowBicycle(BicycleTemplate(def, only)));
      data.garage.characters._weapons[j]._model = ShowRider(riders[j].name, std::move(onBicycle));
    }
  }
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

  // --- Backdrop -------------------------------------------------------------------------
  GameObject& env = GameObject::Create("Environment");
  auto& sky = env.AddComponent<platform::Environment>();
  sky.settings.skyTopColor = Color::Hex(0x1B2B4F);
  sky.settings.skyHorizonColor = Color::Hex(0x5E7BA8);
  sky.settings.groundColor = Color::Hex(0x2A3757);
  sky.settings.fogStart = 30.0f;
  sky.settings.fogEnd = 120.0f;
  sky.settings.sunDirection = {-0.4f, -0.8f, -0.45f};
  GameObject& ground = Box(nullptr, "Ground", {8, -0.25f, 0}, {80, 0.5f, 60}, Color::Hex(0x2E3B5C));
  (void)ground;
  // A back wall of three panels behind the stands. The side panels reach 0.1 m behind the
  // middle one, which stands 0.05 m proud, so no seam lets the sky through.
  for (int i = 0; i < 3; ++i)
    Box(nullptr, "Wall" + std::to_string(i), {-6.0f + 12.0f * static_cast<float>(i), 2.5f, -6},
        i == 1 ? Vector3{12.0f, 5, 0.5f} : Vector3{12.2f, 5, 0.4f},
        i == 1 ? Color::Hex(0x24325A) : Color::Hex(0x1E2A4B));
  Transform& menuStand = Stand("MenuStand", kMenuStand).transform();
  Transform& garageStand = Stand("GarageStand", kGarageStand).transform();
  Transform& characterStand = Stand("CharacterStand", kCharacterStand).transform();
  auto& showStand = menuStand.gameObject().AddComponent<MenuStand>();
  for (const WeaponData& bicycle : data.garage.bicycles._weapons) showStand.models.push_back(bicycle._model);
  garageStand.gameObject().AddComponent<Turntable>();
  characterStand.gameObject().AddComponent<Turntable>();

  GameObject& camera = GameObject::Create("MainCamera");
  camera.transform().SetPosition({3, 2, 5});
  camera.AddComponent<platform::Camera>().fieldOfView = 50.0f;
  camera.AddComponent<platform::CameraDirector>().blendTime = 0.6f;
  GameObject& menuCam =
      Cam("MainMenuCam", kMenuStand + Vector3{-0.6f, 1.6f, 4.6f}, kMenuStand + Vector3{-0.9f, 0.8f, 0}, 45);
  GameObject& garageCam =
      Cam("GarageCam", kGarageStand + Vector3{1.3f, 2.0f, 5.4f}, kGarageStand + Vector3{0.5f, 1.2f, 0}, 45);
  GameObject& characterCam = Cam("CharacterCam", kCharacterStand + Vector3{1.3f, 2.0f, 5.4f},
                                 kCharacterStand + Vector3{0.5f, 1.2f, 0}, 45);
  garageCam.SetActive(false);
  characterCam.SetActive(false);
  co_yield 0.6f;

  // --- Canvas ---------------------------------------------------------------------------
  GameObject& canvas = Stretch("MenuCanvas", nullptr);
  auto& menu = canvas.AddComponent<MainMenu>();
  menu.MainMenuCam = &menuCam;
  menu.GarageCam = &garageCam;
  menu.CharacterCam = &characterCam;
  menu._loading = &BuildLoadingOverlay();
  menu.SelectedGarageImg = platform::Sprites::Shape("rounded", palette::kOrange);
  menu.DullSelectedImg = platform::Sprites::Shape("rounded", palette::kTrack);
  auto click = [&menu] { menu.PlayClickSound(); };
  auto rewardedAd = [](int id) {
    return [id] {
      if (RewardedAdManager::instance) RewardedAdManager::instance->ShowRewardedAd(id);
    };
  };

  // Always on top of the panels: coins, player.
  GameObject& top = Node("TopBar", &canvas.transform(), {0.5f, 1.0f}, {0, -160}, {1824, 100});
  GameObject& coins = Node("Coins", &top.transform(), {0.0f, 0.5f}, {160, 0}, {300, 80});
  AddPanel(coins, palette::kNavy, 40);
  GameObject& coinIcon = Node("Icon", &coins.transform(), {0.0f, 0.5f}, {40, 0}, {56, 56});
  AddImage(coinIcon, palette::kGold, "icon:coin");
  auto& coinUi = coins.AddComponent<CurrencyUi>();
  coinUi._coinsText =
      &Text(coins, "CoinsText", "0", 40, {0.5f, 0.5f}, {30, 0}, {200, 70}, palette::kGold, true);
  // Gems and experience in a row under the player (clear of the panels' titles and of the
  // garage's columns): what the wheel and the reward box pay shows here.
  struct Balance {
    const char* name;
    std::string_view key;
    const char* icon;
    Color colour;
  };
  const Balance balances[] = {{"Gems", keys::kCrystals, "gem", palette::kTeal},
                              {"Xp", keys::kXp, "star", Color::Hex(0xB9A6FF)}};
  for (std::size_t i = 0; i < std::size(balances); ++i) {
    const Balance& b = balances[i];
    GameObject& panel = Node(b.name, &top.transform(), {1.0f, 0.5f},
                             {-290.0f + 200.0f * static_cast<float>(i), -93}, {180, 66});
    AddPanel(panel, palette::kNavy, 33);
    AddImage(Node("Icon", &panel.transform(), {0.0f, 0.5f}, {36, 0}, {44, 44}), b.colour,
             "icon:" + std::string(b.icon));
    auto& ui = panel.AddComponent<CurrencyUi>();
    ui._currencyPref = std::string(b.key);
    ui._coinsText =
        &Text(panel, std::string(b.name) + "Text", "0", 32, {0.5f, 0.5f}, {22, 0}, {120, 60}, b.colour, true);
  }
  GameObject& player = Node("Player", &top.transform(), {1.0f, 0.5f}, {-190, 0}, {380, 90});
  AddPanel(player, palette::kNavy, 45);
  GameObject& avatarBack = Node("AvatarBack", &player.transform(), {0.0f, 0.5f}, {46, 0}, {76, 76});
  AddImage(avatarBack, palette::kNavySolid, "circle");
  GameObject& avatar = Node("Avatar", &player.transform(), {0.0f, 0.5f}, {46, 0}, {70, 70});
  platform::Image& avatarImage = AddImage(avatar, Color::White());
  {
    const int stored = platform::PreferenceStore::ReadInt(keys::kSelectedAvatar, 0);
    avatarImage.sprite =
        avatars[stored >= 0 && stored < static_cast<int>(avatars.size()) ? static_cast<std::size_t>(stored)
                                                                         : 0];
  }
  platform::Label& playerName =
      Text(player, "PlayerName",
           AvatarsSel::CleanName(platform::PreferenceStore::ReadString(keys::kPlayerName, "You")), 34,
           {0.5f, 0.5f}, {36, 0}, {280, 70}, Color::White(), true);

  // --- Main menu ------------------------------------------------------------------------
  GameObject& mainPanel = Stretch("MainMenuPanel", &canvas.transform());
  menu.MainMenuPanel = &mainPanel;
  Text(mainPanel, "GameTitle", "CRANKED", 96, {1.0f, 1.0f}, {-470, -350}, {800, 120}, Color::White(), true);
  Text(mainPanel, "Tagline", "bicycle stunt racing", 34, {1.0f, 1.0f}, {-470, -430}, {800, 50},
       palette::kGold);
  GameObject& dialogue = Node("Dialogue", &mainPanel.transform(), {1.0f, 1.0f}, {-470, -500}, {800, 50});
  auto& lines = dialogue.AddComponent<DialogueManager>();
  lines.DialogueText = &AddLabel(dialogue, "", 28, palette::kGrey);
  lines.Dialogues = {"Land it clean, ride it out.", "Every ramp is a question. Answer it.",
                     "Spin the wheel for a daily surprise.", "Fresh bicycles are waiting in the garage.",
                     "Beat your best time on every track."};
  Btn(
      mainPanel, "PlayBtn", {1.0f, 0.0f}, {-300, 230}, {440, 140}, palette::kOrange, "PLAY",
      [&menu] { menu.PlayBtn(); }, 60, "play")
      .primary = true;
  Btn(
      mainPanel, "GarageBtn", {1.0f, 0.0f}, {-300, 390}, {440, 110}, palette::kTeal, "GARAGE",
      [&menu] { menu.GarageBtn(); }, 44, "gear");
  // Left column: rewards.
  Btn(
      mainPanel, "OpenWatchAdPanel", {0.0f, 0.5f}, {200, 170}, {300, 100}, palette::kGold, "FREE COINS",
      [&menu] { menu.OpenWatchAdPanel(); }, 30, "coin");
  Btn(
      mainPanel, "DailyRewardPanelOpen", {0.0f, 0.5f}, {200, 40}, {300, 100}, palette::kTeal, "DAILY",
      [&menu] { menu.DailyRewardPanelOpen(); }, 30, "star");
  Btn(
      mainPanel, "SpinPanelOpen", {0.0f, 0.5f}, {200, -90}, {300, 100}, palette::kOrange, "SPIN",
      [&menu] { menu.SpinPanelOpen(); }, 30, "flag");
  platform::Label& spinNow = Text(mainPanel, "SpinNowText", "SPIN NOW !", 30, {0.0f, 0.5f}, {200, -165},
                                  {300, 44}, palette::kGold, true);
  auto& spinPulse = spinNow.gameObject().AddComponent<platform::SpriteAnimator>();
  // Bottom row: small round buttons.
  struct Small {
    const char* name;
    const char* icon;
    std::function<void()> run;
  };
  // Filled once the settings panel is built further down.
  auto settingsSlot = std::make_shared<platform::Ref<GameObject>>();
  auto skinsSlot = std::make_shared<platform::Ref<GameObject>>();
  auto profileSlot = std::make_shared<platform::Ref<GameObject>>();
  std::vector<Small> smalls = {
      {"OpenSettings", "gear",
       [&menu, settingsSlot] {
         menu.PlayClickSound();
         if (*settingsSlot) (*settingsSlot)->SetActive(true);
       }},
      {"OpenSkins", "gem",
       [&menu, skinsSlot] {
         menu.PlayClickSound();
         if (*skinsSlot) (*skinsSlot)->SetActive(true);
       }},
      {"OpenProfile", "heart",
       [&menu, profileSlot] {
         menu.PlayClickSound();
         if (*profileSlot) (*profileSlot)->SetActive(true);
       }},
      {"RateUS", "star",
       [&menu] {
         menu.PlayClickSound();
         menu.RateUS();
       }},
      {"OpenlinkWebsite", "home",
       [&menu] {
         menu.PlayClickSound();
         menu.Openlink("https://cranked.games");
       }},
  };
  for (std::size_t i = 0; i < smalls.size(); ++i)
    Btn(mainPanel, smalls[i].name, {0.0f, 0.0f}, {110.0f + 130.0f * static_cast<float>(i), 100}, {110, 110},
        palette::kNavySolid, "", smalls[i].run, 30, smalls[i].icon);
  BuildHouseAdBanner(&mainPanel.transform(), {0.5f, 0.0f}, {0, 170}, houseAds, adSettings);

  // Watch an ad for coins.
  GameObject& watchCoins =
      Dialog(canvas, "WatchAdToGetCoins", "FREE COINS",
             "Watch a short video and get " + std::to_string(RewardAdPanels::kFreeCoins) + " coins.");
  menu.WatchAdToGetCoins = &watchCoins;
  GameObject& coinsBox = watchCoins.transform().Find("Box")->gameObject();
  Btn(
      coinsBox, "WatchAdForCoins", {0.5f, 0.0f}, {-150, 80}, {260, 90}, palette::kOrange, "WATCH",
      [click, rewardedAd] {
        click();
        rewardedAd(kAdFreeCoins)();
      },
      34, "play")
      .primary = true;
  CloseBtn(coinsBox, "CloseWatchAdToGetCoins", {150, 80}, {260, 90}, palette::kGrey, "LATER", click,
           watchCoins);

  // --- Mode selection -------------------------------------------------------------------
  GameObject& modePanel = Window(canvas, "ModeSelPanel", "CHOOSE A MODE");
  menu.ModeSelPanel = &modePanel;
  GameObject& career = Node("CareerCard", &modePanel.transform(), {0.5f, 0.5f}, {-320, -10}, {560, 560});
  AddPanel(career, palette::kNavy);
  Text(career, "Title", "CAREER", 56, {0.5f, 1.0f}, {0, -70}, {500, 80}, Color::White(), true);
  Text(career, "Body", "15 tracks, each harder than the last.", 30, {0.5f, 0.5f}, {0, 40}, {480, 140},
       palette::kGrey)
      .wrap = true;
  Btn(
      career, "OpenLevelSel", {0.5f, 0.0f}, {0, 90}, {380, 110}, palette::kOrange, "LEVELS",
      [&menu] { menu.OpenLevelSel(); }, 40, "play")
      .primary = true;
  GameObject& stunt = Node("StuntCard", &modePanel.transform(), {0.5f, 0.5f}, {320, -10}, {560, 560});
  AddPanel(stunt, palette::kNavy);
  Text(stunt, "Title", "STUNT TRACK", 56, {0.5f, 1.0f}, {0, -70}, {500, 80}, palette::kGold, true);
  auto& megaCard = stunt.AddComponent<checkMegaModeStatus>();
  GameObject& best = Node("BestTime", &stunt.transform(), {0.5f, 0.5f}, {0, 40}, {480, 120});
  Text(best, "Caption", "BEST TIME", 28, {0.5f, 1.0f}, {0, -20}, {480, 40}, palette::kGrey);
  megaCard.BestTimeTxt =
      &Text(best, "BestTimeTxt", "", 48, {0.5f, 0.0f}, {0, 35}, {480, 60}, Color::White(), true);
  megaCard.BestTime = &best;
  GameObject& progress = Node("ModeProgress", &stunt.transform(), {0.5f, 0.5f}, {0, 40}, {480, 120});
  Text(progress, "Caption", "BEST PROGRESS", 28, {0.5f, 1.0f}, {0, -20}, {480, 40}, palette::kGrey);
  megaCard.ModeProgressTxt =
      &Text(progress, "ModeProgressTxt", "0 %", 48, {0.5f, 0.0f}, {0, 35}, {480, 60}, Color::White(), true);
  megaCard.ModeProgress = &progress;
  Btn(
      stunt, "LoadMegaStuntMode", {0.5f, 0.0f}, {0, 90}, {380, 110}, palette::kOrange, "RIDE",
      [&menu] { menu.LoadMegaStuntMode(); }, 40, "play");
  Btn(
      modePanel, "modeSelBackBtn", {0.0f, 0.0f}, {110, 110}, {110, 110}, palette::kNavySolid, "",
      [&menu] { menu.modeSelBackBtn(); }, 30, "home")
      .cancel = true;

  // --- Level list -----------------------------------------------------------------------
  GameObject& levelPanel = Window(canvas, "LevelSelPanel", "CAREER");
  menu.LevelSelPanel = &levelPanel;
  auto& levels = levelPanel.AddComponent<LevelSelManager>();
  levels._loading = menu._loading;
  for (int n = 1; n <= CareerLevelCount(); ++n) {
    const int col = (n - 1) % 5, rowIndex = (n - 1) / 5;
    const Vector2 at{-620.0f + 310.0f * static_cast<float>(col),
                     230.0f - 220.0f * static_cast<float>(rowIndex)};
    GameObject& highlight =
        Node("Highlight" + std::to_string(n), &levelPanel.transform(), {0.5f, 0.5f}, at, {284, 194});
    AddImage(highlight, palette::kGold, "rounded");
    highlight.SetActive(false);
    platform::Button& b = Btn(
        levelPanel, "Level" + std::to_string(n), {0.5f, 0.5f}, at, {270, 180}, palette::kNavySolid, "", [] {},
        30);
    GameObject& g = b.gameObject();
    Text(g, "Number", std::to_string(n), 64, {0.5f, 0.5f}, {0, 20}, {200, 80}, Color::White(), true);
    auto& updater = g.AddComponent<BtnUiUpdater>();
    updater.LevelNum = n;
    // The badge shows what finishing the level pays: its file's reward.
    try {
      updater.LevelReward = LoadTrackDefinition(CareerLevelFile(n)).reward;
    } catch (const DataError& e) {
      platform::Log::Warning(std::string("cranked: level ") + std::to_string(n) + " badge: " + e.what());
    }
    updater.Highlight = &highlight;
    updater._levelSelManager = &levels;
    GameObject& lock = Node("Lock", &g.transform(), {1.0f, 1.0f}, {-30, -30}, {44, 44});
    AddImage(lock, palette::kRed, "icon:lock").raycastTarget = false;
    GameObject& badge = Node("Reward", &g.transform(), {0.5f, 0.0f}, {0, 34}, {200, 44});
    AddImage(badge, palette::kGold, "rounded").raycastTarget = false;
    updater.LevelRewardTxt =
        &Text(badge, "LevelRewardTxt", "", 28, {0.5f, 0.5f}, {0, 0}, {200, 44}, palette::kNavySolid, true);
    updater.levelRewardImg = &badge;
    GameObject& medalDisc = Node("Medal", &g.transform(), {0.0f, 1.0f}, {34, -34}, {48, 48});
    auto& medal = g.AddComponent<LevelMedalBadge>();
    medal.track = "career:" + std::to_string(n);
    medal.disc = &AddImage(medalDisc, Medals::Colour(Medals::kNone), "circle");
    medal.disc->raycastTarget = false;
    medal.letter =
        &Text(medalDisc, "Letter", "", 26, {0.5f, 0.5f}, {0, 0}, {48, 48}, palette::kNavySolid, true);
    medalDisc.SetActive(false);
    updater.LevelBestTime =
        &Text(g, "LevelBestTime", "", 28, {0.5f, 0.0f}, {0, 34}, {240, 44}, palette::kTeal, true);
    updater.LevelBestTime->gameObject().SetActive(false);
    platform::Button& ad = Btn(
        g, "WatchAd" + std::to_string(n), {0.5f, 0.0f}, {0, 34}, {200, 50}, palette::kOrange, "UNLOCK", [] {},
        26, "play");
    platform::Ref<BtnUiUpdater> self = &updater;
    ad.AddListener([self, click, rewardedAd] {
      click();
      if (self) self->SetIdForVideoUnlock();
      rewardedAd(kAdUnlockLevel)();
    });
    b.AddListener([self, click] {
      click();
      if (self) self->UpdateUI();
    });
    updater.WatchadBtn = &ad.gameObject();
    levels.levelButtons.emplace_back(&updater);
    levels.LockedImg.emplace_back(&lock);
  }
  platform::Button& start = Btn(
      levelPanel, "StartSelectedLevel", {0.5f, 0.0f}, {0, 110}, {420, 120}, palette::kOrange, "PLAY", [] {},
      52, "play");
  platform::Ref<LevelSelManager> levelsRef = &levels;
  start.AddListener([click, levelsRef] {
    click();
    if (levelsRef) levelsRef->StartSelectedLevel();
  });
  start.primary = true;
  levels._playBtn = &start.gameObject();
  Btn(
      levelPanel, "LevelBackBtn", {0.0f, 0.0f}, {110, 110}, {110, 110}, palette::kNavySolid, "",
      [&menu] { menu.LevelBackBtn(); }, 30, "home")
      .cancel = true;

  // --- Garage ---------------------------------------------------------------------------
  GameObject& garagePanel = Window(canvas, "GaragePanel", "GARAGE");
  menu.GaragePanel = &garagePanel;
  platform::Button& bikeTab = Btn(
      garagePanel, "ChracterPanelOff", {0.5f, 1.0f}, {-170, -270}, {320, 80}, Color::White(), "BICYCLES",
      [&menu] { menu.ChracterPanelOff(); }, 32);
  platform::Button& riderTab = Btn(
      garagePanel, "ChracterPanelOn", {0.5f, 1.0f}, {170, -270}, {320, 80}, Color::White(), "RIDERS",
      [&menu] { menu.ChracterPanelOn(); }, 32);
  menu.ColorChangeBtn = {bikeTab.image(), riderTab.image()};
  bikeTab.image()->sprite = menu.SelectedGarageImg;
  riderTab.image()->sprite = menu.DullSelectedImg;
  MarkWhenLit(bikeTab, menu.SelectedGarageImg);
  MarkWhenLit(riderTab, menu.SelectedGarageImg);
  Btn(
      garagePanel, "GarageBackBtn", {0.0f, 0.0f}, {110, 110}, {110, 110}, palette::kNavySolid, "",
      [&menu] { menu.GarageBackBtn(); }, 30, "home")
      .cancel = true;
  GameObject& noCoins = Dialog(canvas, "NoCashCoins", "NOT ENOUGH COINS",
                               "Ride levels, spin the wheel or watch a video for more coins.");
  GameObject& noGems = Dialog(canvas, "NoCashGems", "NOT ENOUGH GEMS", "Gems come from the spin wheel.");
  for (GameObject* d : {&noCoins, &noGems}) {
    GameObject& box = d->transform().Find("Box")->gameObject();
    CloseBtn(box, "Close" + d->name(), {0, 80}, {260, 90}, palette::kOrange, "OK", click, *d).primary = true;
  }

  // Bicycle tab.
  GameObject& bikeTabPanel = Stretch("GarageBtns", &garagePanel.transform());
  menu.GarageBtns = &bikeTabPanel;
  auto& bikesTab = bikeTabPanel.AddComponent<CarSelectionManager>();
  GarageWidgets bw = BuildTabWidgets(
      bikeTabPanel, "", &bikesTab, menu, [&menu] { menu.ChracterPanelOn(); },
      [rewardedAd] { rewardedAd(kAdBicycle)(); });
  GameObject& stats = Node("Stats", &bikeTabPanel.transform(), {0.0f, 0.5f}, {330, -150}, {560, 240});
  AddPanel(stats, palette::kNavy);
  BuildStatRow(stats, "Speed", -40, bikesTab.SpeedFillImage, bikesTab.SpeedValue);
  BuildStatRow(stats, "Handling", -95, bikesTab.HandlingFillImage, bikesTab.HandlingValue);
  BuildStatRow(stats, "Suspension", -150, bikesTab.SuspensionFillImage, bikesTab.SuspensionValue);
  BuildStatRow(stats, "Stunt", -205, bikesTab.StuntFillImage, bikesTab.StuntValue);

  // Character tab.
  GameObject& riderTabPanel = Stretch("ChracterPanel", &garagePanel.transform());
  menu.ChracterPanel = &riderTabPanel;
  riderTabPanel.SetActive(false);
  auto& ridersTab = riderTabPanel.AddComponent<SelectionManagerForCharacter>();
  GarageWidgets cw = BuildTabWidgets(
      riderTabPanel, "Character", &ridersTab, menu, [&menu] { menu.OpenModeFromGarage(); },
      [rewardedAd] { rewardedAd(kAdCharacter)(); });

  auto wire = [&](GarageTab& tab, const GarageWidgets& w, const AllWeaponsData& items, Transform& stand) {
    tab._weaponsdata = &items;
    tab._content = &w.content->transform();
    tab._selectBtn = w.selectBtn;
    tab._selectedBtn = w.selectedBtn;
    tab._unlockWithCoinsBtn = w.coinsBtn;
    tab._unlockWithGemsBtn = w.gemsBtn;
    tab._unlockWithAdsBtn = w.adsBtn;
    tab._coinsPriceText = w.coinsPrice;
    tab._gemsPriceText = w.gemsPrice;
    tab._adsCountText = w.adsCount;
    tab._characterNameText = w.name;
    tab._characterDescriptionText = w.description;
    tab._homeBtn = w.homeBtn;
    tab._NextBtn = w.nextBtn;
    tab._noCashCoinsDialogue = &noCoins;
    tab._noCashGemsDialogue = &noGems;
    tab._mainMenu = &menu;
    tab._placeholder = &stand;
  };
  wire(bikesTab, bw, data.garage.bicycles, garageStand);
  wire(ridersTab, cw, data.garage.characters, characterStand);
  bikesTab._characterbtnprefab =
      ItemButtonTemplate<WeaponBtn>("Bicycle", data.garage.bicycles._weapons, menu);
  ridersTab._characterbtnprefab =
      ItemButtonTemplate<CharacterBtn>("Character", data.garage.characters._weapons, menu);
  cw.description->gameObject().SetActive(false);
  riderTabPanel.AddComponent<RiderPreviewFollower>().tab = &ridersTab;
  auto& thumbnails = dataHolder.AddComponent<GarageThumbnails>();
  thumbnails.bicycles = &data.garage.bicycles;
  thumbnails.riders = &data.garage.characters;
  thumbnails.tabs = {&bikesTab, &ridersTab};
  garagePanel.SetActive(false);

  // Celebration after a purchase.
  // In the garage's right column above its buttons, where the purchase was made; the
  // preview stays in view.
  GameObject& confetti =
      Node("UnlockConfetti", &canvas.transform(), {1.0f, 0.0f}, {garage::kColumnX, 480}, {400, 90});
  AddLabel(confetti, "UNLOCKED!", 64, palette::kGold, true);
  confetti.SetActive(false);
  GameObject& celeb = Node("CelebPar", &canvas.transform(), {1.0f, 0.0f}, {garage::kColumnX, 560}, {400, 60});
  AddLabel(celeb, "* * * * *", 48, palette::kOrange, true);
  celeb.SetActive(false);
  menu._UnlockConfetti = &confetti;
  menu.CelebPar = &celeb;
  // What RATE US and the website button did.
  GameObject& note = Node("LinkNote", &canvas.transform(), {0.5f, 0.5f}, {0, 0}, {1100, 90});
  AddPanel(note, palette::kNavySolid, 45);
  menu.LinkNoteText = &Text(note, "Text", "", 34, {0.5f, 0.5f}, {0, 0}, {1060, 80}, Color::White(), true);
  note.SetActive(false);
  menu.LinkNote = &note;

  // --- Settings -------------------------------------------------------------------------
  *settingsSlot = &BuildSettingsPanel(canvas, click);

  // --- Skins ----------------------------------------------------------------------------
  GameObject& skinPanel = Window(canvas, "SelectionPanel", "SKINS");
  *skinsSlot = &skinPanel;
  auto& shop = skinPanel.AddComponent<SelectionManager>();
  shop._character = skinMaterials;
  for (const SkinDef& skin : skins) shop.Price.push_back(skin.price);
  // Whichever bicycle the stand shows (already in the chosen skin) is the one the shop
  // paints.
  platform::Ref<SelectionManager> shopRef(shop);
  showStand.onShown.AddListener([shopRef](GameObject& bicycle) {
    if (shopRef) shopRef->_skin = &bicycle;
  });
  showStand.Show();
  shop.menuPanel = &mainPanel;
  shop.SelectionPanel = &skinPanel;
  GameObject& shopBar = Node("ShopBar", &skinPanel.transform(), {1.0f, 0.5f}, {-420, -60}, {700, 520});
  AddPanel(shopBar, palette::kNavy);
  GameObject& shopCoins = Node("ShopCoins", &shopBar.transform(), {0.5f, 1.0f}, {0, -70}, {400, 80});
  AddImage(Node("Icon", &shopCoins.transform(), {0.0f, 0.5f}, {40, 0}, {56, 56}), palette::kGold,
           "icon:coin");
  shop.T_Coins = &Text(shopCoins, "T_Coins", "", 44, {0.5f, 0.5f}, {30, 0}, {300, 70}, palette::kGold, true);
  shop._PriceText =
      &Text(shopBar, "PriceText", "", 56, {0.5f, 1.0f}, {0, -190}, {500, 80}, Color::White(), true);
  Btn(
      shopBar, "PreCar", {0.5f, 1.0f}, {-260, -190}, {100, 100}, palette::kTeal, "<",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->PreCar();
      },
      56);
  Btn(
      shopBar, "NextCar", {0.5f, 1.0f}, {260, -190}, {100, 100}, palette::kTeal, ">",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->NextCar();
      },
      56);
  shop.BuyBtn = &Btn(
                     shopBar, "Buy", {0.5f, 0.0f}, {0, 190}, {360, 100}, palette::kGold, "BUY",
                     [click, shopRef] {
                       click();
                       if (shopRef) shopRef->Buy();
                     },
                     40, "coin")
                     .gameObject();
  shop.BuyBtn->GetComponent<platform::Button>()->primary = true;
  shop.selectbtn =
      &Btn(
           shopBar, "OnSelectPlayer", {0.5f, 0.0f}, {0, 190}, {360, 100}, palette::kOrange, "SELECT",
           [click, shopRef] {
             click();
             if (shopRef) shopRef->OnSelectPlayer();
           },
           40)
           .gameObject();
  shop.selectbtn->GetComponent<platform::Button>()->primary = true;
  GameObject& skinSelected = Node("SkinSelected", &shopBar.transform(), {0.5f, 0.0f}, {0, 190}, {360, 100});
  AddImage(skinSelected, palette::kTeal, "rounded");
  Text(skinSelected, "Text", "SELECTED", 40, {0.5f, 0.5f}, {0, 0}, {360, 100}, Color::White(), true);
  shop._selected = &skinSelected;
  Btn(
      shopBar, "SkinsBackBtn", {0.5f, 0.0f}, {0, 70}, {360, 90}, palette::kNavySolid, "BACK",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->BackBtn(0);
      },
      34, "home")
      .cancel = true;
  GameObject& noShopCoins =
      Dialog(canvas, "NoCashSkin", "NOT ENOUGH COINS", "This paint job costs more than you have.");
  GameObject& bought =
      Dialog(canvas, "SkinUnlocked", "UNLOCKED", "The new paint job is yours. Select it to ride in style.");
  for (GameObject* d : {&noShopCoins, &bought}) {
    GameObject& box = d->transform().Find("Box")->gameObject();
    CloseBtn(box, "Close" + d->name(), {0, 80}, {260, 90}, palette::kOrange, "OK", click, *d).primary = true;
  }
  shop.nocashD = &noShopCoins;
  shop.unlockedD = &bought;

  // --- Customisation --------------------------------------------------------------------
  // Opened from the garage: a palette that paints the bicycle on the stand. Leaving it stops
  // the picker from changing colours until it is opened again.
  GameObject& customizePanel = Window(canvas, "CustomizePanel", "PAINT YOUR BICYCLE");
  menu.CustomizePanel = &customizePanel;
  auto& picker = customizePanel.AddComponent<platform::ColorPicker>();
  picker.canChange = false;
  picker.swatches = {Color::Hex(0xE5484D), Color::Hex(0xFF8A00), Color::Hex(0xFFC83D), Color::Hex(0x7BD14B),
                     Color::Hex(0x1FB5AD), Color::Hex(0x3F8EE0), Color::Hex(0x7B61FF), Color::Hex(0xE05BB3),
                     Color::Hex(0xF7F7F7), Color::Hex(0x8A93A6), Color::Hex(0x2B2B33), Color::Hex(0x8C5A3C)};
  menu.fcp = &picker;
  // The paint goes on the frame of the bicycle on the menu stand and of the one in the garage.
  platform::Ref<MenuStand> shown(showStand);
  platform::Ref<CarSelectionManager> garageTab(bikesTab);
  auto paint = platform::Material::Create(picker.swatches.front(), "CustomPaint");
  paint->useVertexColors = false;  // the paint replaces the frame's own colours
  picker.onColorChanged.AddListener([paint, shown, garageTab](Color c) {
    paint->color = c;
    for (GameObject* bicycle :
         {shown ? shown->shown() : nullptr, garageTab ? garageTab->_currentweapon.get() : nullptr}) {
      Transform* frame = bicycle ? bicycle->transform().Find("Frame") : nullptr;
      if (!frame) continue;
      for (platform::MeshRenderer* mesh :
           frame->gameObject().GetComponentsInChildren<platform::MeshRenderer>(true)) {
        mesh->SetMaterial(paint);
      }
    }
  });
  // Three swatches a row in the right column, so the bicycle in the middle stays in view.
  constexpr int kSwatchColumns = 3;
  const int swatchRows = (static_cast<int>(picker.swatches.size()) + kSwatchColumns - 1) / kSwatchColumns;
  GameObject& swatchBox = Node("Swatches", &customizePanel.transform(), {1.0f, 0.5f}, {-248, -20},
                               {400, 60.0f + 120.0f * static_cast<float>(swatchRows)});
  AddPanel(swatchBox, palette::kNavy);
  platform::Ref<platform::ColorPicker> pickerRef = &picker;
  for (std::size_t i = 0; i < picker.swatches.size(); ++i) {
    const Color c = picker.swatches[i];
    const int col = static_cast<int>(i) % kSwatchColumns, rowIndex = static_cast<int>(i) / kSwatchColumns;
    const float x = -120.0f + 120.0f * static_cast<float>(col);
    const float y = 60.0f * static_cast<float>(swatchRows - 1) - 120.0f * static_cast<float>(rowIndex);
    Btn(swatchBox, "Swatch" + std::to_string(i), {0.5f, 0.5f}, {x, y}, {100, 100}, c, "",
        [click, pickerRef, c] {
          click();
          if (pickerRef) pickerRef->Pick(c);
        });
  }
  Btn(
      customizePanel, "CuztomizeBtnBack", {0.0f, 0.0f}, {110, 110}, {110, 110}, palette::kNavySolid, "",
      [&menu] { menu.CuztomizeBtnBack(); }, 30, "home")
      .cancel = true;
  Btn(
      bikeTabPanel, "OpenCustomizePanel", {1.0f, 0.0f}, {garage::kColumnX, garage::kPaintY},
      garage::kPaintButton, palette::kTeal, "PAINT",
      [click, &menu, pickerRef] {
        click();
        if (menu.GaragePanel) menu.GaragePanel->SetActive(false);
        if (menu.CustomizePanel) menu.CustomizePanel->SetActive(true);
        if (pickerRef) pickerRef->canChange = true;
      },
      32);

  // --- Profile --------------------------------------------------------------------------
  GameObject& profilePanel = Dialog(canvas, "ProfilePanel", "PROFILE", "", {1100, 640});
  *profileSlot = &profilePanel;
  GameObject& pbox = profilePanel.transform().Find("Box")->gameObject();
  auto& profile = pbox.AddComponent<AvatarsSel>();
  profile.Avatars = avatars;
  profile.profileImage1 = &avatarImage;
  profile.MainMenuNameTxt = &playerName;
  platform::Ref<AvatarsSel> profileRef = &profile;
  GameObject& field = Node("NameField", &pbox.transform(), {0.5f, 1.0f}, {-110, -160}, {560, 80});
  auto& input = field.AddComponent<platform::InputField>();
  input.characterLimit = static_cast<int>(AvatarsSel::kNameLimit);
  input.placeholder = "Your name";
  input.fontSize = 36;
  input.onEndEdit.emplace_back([profileRef](const std::string&) {
    if (profileRef) profileRef->SaveName();
  });
  profile._nameField = &input;
  Btn(
      pbox, "SaveName", {0.5f, 1.0f}, {300, -160}, {220, 80}, palette::kOrange, "SAVE",
      [click, profileRef] {
        click();
        if (profileRef) profileRef->SaveName();
      },
      32);
  for (std::size_t i = 0; i < avatars.size(); ++i) {
    const int col = static_cast<int>(i % 4), rowIndex = static_cast<int>(i / 4);
    const Vector2 at{-330.0f + 220.0f * static_cast<float>(col),
                     -300.0f - 150.0f * static_cast<float>(rowIndex)};
    GameObject& border =
        Node("AvatarBorder" + std::to_string(i), &pbox.transform(), {0.5f, 1.0f}, at, {140, 140});
    profile.avatarBorders.emplace_back(&AddImage(border, palette::kGold, "circle"));
    border.SetActive(false);
    const int id = static_cast<int>(i);
    platform::Button& b = Btn(pbox, "SelectAvatar" + std::to_string(i), {0.5f, 1.0f}, at, {120, 120},
                              palette::kNavySolid, "", [click, profileRef, id] {
                                click();
                                if (profileRef) profileRef->SelectAvatar(id);
                              });
    b.image()->sprite = platform::Sprites::Shape("circle");
    GameObject& pic =
        Node("Picture", &b.transform(), {0.5f, 0.5f}, {0, 0}, {116, 116});  // the portrait fills it
    AddImage(pic, Color::White()).sprite = avatars[i];
    pic.GetComponent<platform::Image>()->raycastTarget = false;
  }
  Btn(pbox, "CloseProfilePanel", {0.5f, 0.0f}, {0, 60}, {260, 80}, palette::kOrange, "DONE",
      [click, &profilePanel] {
        click();
        profilePanel.SetActive(false);
      })
      .cancel = true;

  // --- Rewards --------------------------------------------------------------------------
  RewardPanels rewards = BuildRewardPanels(canvas.transform(), &spinNow, &spinPulse);
  menu.SpinPanel = rewards.spinPanel;
  menu.DailyRewardPanel = rewards.dailyRewardPanel;
  menu.dailyRewardManager = rewards.dailyRewards;

  // --- Rewarded ads ---------------------------------------------------------------------
  RewardAdPanels& ads = BuildRewardedAds(&canvas.transform(), adSettings);
  ads._FmManager = &menu;
  ads._CSM = &bikesTab;
  ads._playerSelManager = &ridersTab;
  ads._LSM = &levels;
  platform::Ref<LevelSelManager> lsm = &levels;
  platform::Ref<CarSelectionManager> csm = &bikesTab;
  platform::Ref<SelectionManagerForCharacter> psm = &ridersTab;
  platform::Ref<MainMenu> fm = &menu;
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
  co_yield 1.0f;
}

}  // namespace cranked
