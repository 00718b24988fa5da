#include "content/scenes/GaragePanel.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/GarageThumbnails.h"
#include "content/ui/Widgets.h"
#include "menu/CarSelectionManager.h"
#include "menu/CharacterBtn.h"
#include "menu/GarageTab.h"
#include "menu/MainMenu.h"
#include "menu/MenuStand.h"
#include "menu/SelectionManagerForCharacter.h"
#include "menu/WeaponBtn.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "race/AppController.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vector2;

namespace {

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

// The item-button template of a garage row: picture, outline, padlock. `BtnT` is the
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

// The "not enough coins" and "not enough gems" dialogs an unlock offer may open.
struct NoCashDialogs {
  GameObject& coins;
  GameObject& gems;
};

NoCashDialogs BuildNoCashDialogs(const MenuContext& m) {
  GameObject& noCoins = Dialog(m.canvas, "NoCashCoins", "NOT ENOUGH COINS",
                               "Ride levels, spin the wheel or watch a video for more coins.");
  GameObject& noGems = Dialog(m.canvas, "NoCashGems", "NOT ENOUGH GEMS", "Gems come from the spin wheel.");
  for (GameObject* d : {&noCoins, &noGems}) {
    GameObject& box = d->transform().Find("Box")->gameObject();
    CloseBtn(box, "Close" + d->name(), {0, 80}, {260, 90}, palette::kOrange, "OK", m.click, *d).primary =
        true;
  }
  return {noCoins, noGems};
}

// Points a tab's behaviour at its widgets, its records, its stand and the dialogs.
void Wire(GarageTab& tab, const GarageWidgets& w, const AllWeaponsData& items, Transform& stand,
          const NoCashDialogs& noCash, MainMenu& menu) {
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
  tab._noCashCoinsDialogue = &noCash.coins;
  tab._noCashGemsDialogue = &noCash.gems;
  tab._mainMenu = &menu;
  tab._placeholder = &stand;
}

}  // namespace

GarageTabs BuildGaragePanel(const MenuContext& m, GameObject& dataHolder, GarageData& garage,
                            const MenuBackdrop& set) {
  MainMenu& menu = m.menu;
  GameObject& garagePanel = Window(m.canvas, "GaragePanel", "GARAGE");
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
  const NoCashDialogs noCash = BuildNoCashDialogs(m);

  // Bicycle tab.
  GameObject& bikeTabPanel = Stretch("GarageBtns", &garagePanel.transform());
  menu.GarageBtns = &bikeTabPanel;
  auto& bikesTab = bikeTabPanel.AddComponent<CarSelectionManager>();
  GarageWidgets bw = BuildTabWidgets(
      bikeTabPanel, "", &bikesTab, menu, [&menu] { menu.ChracterPanelOn(); }, RewardedAd(kAdBicycle));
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
      RewardedAd(kAdCharacter));

  Wire(bikesTab, bw, garage.bicycles, set.garageStand, noCash, menu);
  Wire(ridersTab, cw, garage.characters, set.characterStand, noCash, menu);
  bikesTab._characterbtnprefab = ItemButtonTemplate<WeaponBtn>("Bicycle", garage.bicycles._weapons, menu);
  ridersTab._characterbtnprefab =
      ItemButtonTemplate<CharacterBtn>("Character", garage.characters._weapons, menu);
  cw.description->gameObject().SetActive(false);
  // Riders carry no description: their box holds the name alone, its top where the bicycle
  // box's is.
  if (platform::Transform* info = riderTabPanel.transform().Find("CharacterInfo")) {
    auto* rect = info->gameObject().GetComponent<platform::RectTransform>();
    rect->sizeDelta = {560, 140};
    rect->anchoredPosition = {330, 210};
    cw.name->gameObject().GetComponent<platform::RectTransform>()->anchoredPosition = {0, -70};
  }
  riderTabPanel.AddComponent<RiderPreviewFollower>().tab = &ridersTab;
  auto& thumbnails = dataHolder.AddComponent<GarageThumbnails>();
  thumbnails.bicycles = &garage.bicycles;
  thumbnails.riders = &garage.characters;
  thumbnails.tabs = {&bikesTab, &ridersTab};
  garagePanel.SetActive(false);
  return {bikesTab, ridersTab, bikeTabPanel};
}

void BuildUnlockCelebration(const MenuContext& m) {
  // In the garage's right column above its buttons, where the purchase was made; the
  // preview stays in view.
  GameObject& confetti =
      Node("UnlockConfetti", &m.canvas.transform(), {1.0f, 0.0f}, {garage::kColumnX, 480}, {400, 90});
  AddLabel(confetti, "UNLOCKED!", 64, palette::kGold, true);
  confetti.SetActive(false);
  GameObject& celeb =
      Node("CelebPar", &m.canvas.transform(), {1.0f, 0.0f}, {garage::kColumnX, 560}, {400, 60});
  AddLabel(celeb, "* * * * *", 48, palette::kOrange, true);
  celeb.SetActive(false);
  m.menu._UnlockConfetti = &confetti;
  m.menu.CelebPar = &celeb;
}

void BuildPaintPanel(const MenuContext& m, MenuStand& showStand, const GarageTabs& tabs) {
  MainMenu& menu = m.menu;
  // Leaving the panel stops the picker from changing colours until it is opened again.
  GameObject& customizePanel = Window(m.canvas, "CustomizePanel", "PAINT YOUR BICYCLE");
  menu.CustomizePanel = &customizePanel;
  auto& picker = customizePanel.AddComponent<platform::ColorPicker>();
  picker.canChange = false;
  picker.swatches = {palette::kRed,        palette::kOrange,     palette::kGold,       Color::Hex(0x7BD14B),
                     palette::kTeal,       Color::Hex(0x3F8EE0), Color::Hex(0x7B61FF), Color::Hex(0xE05BB3),
                     Color::Hex(0xF7F7F7), palette::kGrey,       Color::Hex(0x2B2B33), Color::Hex(0x8C5A3C)};
  menu.fcp = &picker;
  // The paint goes on the frame of the bicycle on the menu stand and of the one in the garage.
  platform::Ref<MenuStand> shown(showStand);
  platform::Ref<CarSelectionManager> garageTab(tabs.bicycles);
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
  // The swatch of the paint on the frame carries a check mark, so it reads without telling
  // colours apart; none is marked while the frame wears its own colours (nothing picked yet).
  std::vector<std::pair<Color, platform::Ref<GameObject>>> marks;
  for (std::size_t i = 0; i < picker.swatches.size(); ++i) {
    const Color c = picker.swatches[i];
    const int col = static_cast<int>(i) % kSwatchColumns, rowIndex = static_cast<int>(i) / kSwatchColumns;
    const float x = -120.0f + 120.0f * static_cast<float>(col);
    const float y = 60.0f * static_cast<float>(swatchRows - 1) - 120.0f * static_cast<float>(rowIndex);
    platform::Button& swatch = Btn(swatchBox, "Swatch" + std::to_string(i), {0.5f, 0.5f}, {x, y}, {100, 100},
                                   c, "", [click = m.click, pickerRef, c] {
                                     click();
                                     if (pickerRef) pickerRef->Pick(c);
                                   });
    GameObject& mark = SwatchCheckBadge(swatch.transform());
    mark.SetActive(false);
    marks.emplace_back(c, &mark);
  }
  picker.onColorChanged.AddListener([marks](Color c) {
    for (const auto& [swatchColor, mark] : marks)
      if (mark) mark->SetActive(swatchColor == c);
  });
  Btn(
      customizePanel, "CuztomizeBtnBack", {0.0f, 0.0f}, {110, 110}, {110, 110}, palette::kNavySolid, "",
      [&menu] { menu.CuztomizeBtnBack(); }, 30, "home")
      .cancel = true;
  Btn(
      tabs.bicycleTab, "OpenCustomizePanel", {1.0f, 0.0f}, {garage::kColumnX, garage::kPaintY},
      garage::kPaintButton, palette::kTeal, "PAINT",
      [click = m.click, &menu, pickerRef] {
        click();
        if (menu.GaragePanel) menu.GaragePanel->SetActive(false);
        if (menu.CustomizePanel) menu.CustomizePanel->SetActive(true);
        if (pickerRef) pickerRef->canChange = true;
      },
      32);
}

}  // namespace cranked
