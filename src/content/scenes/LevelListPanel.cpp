/*
 * Builds the mode choice and the career's level list as trees of UI objects and wires them to the
 * components that run them. BuildModeSelection fills a window with two cards whose buttons call
 * MainMenu. BuildLevelList puts a LevelSelManager on its window, calls LevelTile once per level to
 * build a tile and append it to that manager, then adds PLAY, which asks the manager to start the
 * selected level. Tile and PLAY handlers hold their component through a Ref and test it at each
 * press, so a press after the component is gone does nothing but click.
 */
#include "content/scenes/LevelListPanel.h"

#include <string>

#include "content/loaders/DataReader.h"
#include "content/loaders/TrackData.h"
#include "content/ui/Widgets.h"
#include "menu/BtnUiUpdater.h"
#include "menu/LevelMedalBadge.h"
#include "menu/LevelSelManager.h"
#include "menu/MainMenu.h"
#include "menu/checkMegaModeStatus.h"
#include "platform/core/Log.h"
#include "race/Medals.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;
using platform::Vector2;

// The handlers capture `menu`, which names the MainMenu itself and not the local context, so they
// stay usable after `m` is gone but need the MainMenu to outlive the buttons.
void BuildModeSelection(const MenuContext& m) {
  MainMenu& menu = m.menu;
  GameObject& modePanel = Window(m.canvas, "ModeSelPanel", "CHOOSE A MODE");
  menu.ModeSelPanel = &modePanel;
  GameObject& career = Node("CareerCard", &modePanel.transform(), {0.5f, 0.5f}, {-320, -30}, {560, 540});
  AddPanel(career, palette::kNavy);
  Text(career, "Title", "CAREER", 56, {0.5f, 1.0f}, {0, -70}, {500, 80}, Color::White(), true);
  // The number comes from the same CareerLevelCount() that bounds the tile loop in BuildLevelList,
  // so the card and the list agree when levels are added.
  Text(career, "Body", std::to_string(CareerLevelCount()) + " tracks, each harder than the last.", 30,
       {0.5f, 0.5f}, {0, 40}, {480, 140}, palette::kGrey)
      .wrap = true;
  Btn(
      career, "OpenLevelSel", {0.5f, 0.0f}, {0, 90}, {380, 110}, palette::kOrange, "LEVELS",
      [&menu] { menu.OpenLevelSel(); }, 40, "play")
      .primary = true;
  GameObject& stunt = Node("StuntCard", &modePanel.transform(), {0.5f, 0.5f}, {320, -30}, {560, 540});
  AddPanel(stunt, palette::kNavy);
  Text(stunt, "Title", "STUNT TRACK", 56, {0.5f, 1.0f}, {0, -70}, {500, 80}, palette::kGold, true);
  auto& megaCard = stunt.AddComponent<checkMegaModeStatus>();
  GameObject& best = Node("BestTime", &stunt.transform(), {0.5f, 0.5f}, {0, 40}, {480, 120});
  Text(best, "Caption", "BEST TIME", 28, {0.5f, 1.0f}, {0, -20}, {480, 40}, palette::kGrey);
  megaCard.BestTimeTxt =
      &Text(best, "BestTimeTxt", "", 48, {0.5f, 0.0f}, {0, 35}, {480, 60}, Color::White(), true);
  megaCard.BestTime = &best;
  // Lies on the same spot as BestTime, {0, 40} and 480 x 120, so the card reads properly when one
  // of the two is hidden. Both are left active here and handed to checkMegaModeStatus.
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
}

namespace {

// Level `n`'s tile at `at` on the list: the highlight behind it, then the button with its
// number, lock, reward badge, medal, best time and ad unlock.
void LevelTile(const MenuContext& m, GameObject& levelPanel, LevelSelManager& levels, int n, Vector2 at) {
  // Built before the button on the same centre, so it draws behind it. At 284 x 194 against the
  // button's 270 x 180 it shows as a rim 7 units wide on each side.
  GameObject& highlight =
      Node("Highlight" + std::to_string(n), &levelPanel.transform(), {0.5f, 0.5f}, at, {284, 194});
  AddImage(highlight, palette::kGold, "rounded");
  highlight.SetActive(false);
  // Created with an empty handler because the real one needs the BtnUiUpdater, which is added to
  // this button's own object further down; the listener follows once the updater is filled.
  platform::Button& b = Btn(
      levelPanel, "Level" + std::to_string(n), {0.5f, 0.5f}, at, {270, 180}, palette::kNavySolid, "", [] {},
      30);
  GameObject& g = b.gameObject();
  Text(g, "Number", std::to_string(n), 64, {0.5f, 0.5f}, {0, 20}, {200, 80}, Color::White(), true);
  auto& updater = g.AddComponent<BtnUiUpdater>();
  updater.LevelNum = n;
  // The badge shows what finishing the level pays: its file's reward.
  try {
    // A level file that fails with DataError costs this tile its reward amount and nothing more:
    // LevelReward keeps its default, the warning names the level, and the rest of the list is
    // still built.
    updater.LevelReward = LoadTrackDefinition(CareerLevelFile(n)).reward;
  } catch (const DataError& e) {
    platform::Log::Warning(std::string("cranked: level ") + std::to_string(n) + " badge: " + e.what());
  }
  updater.Highlight = &highlight;
  updater._levelSelManager = &levels;
  GameObject& lock = Node("Lock", &g.transform(), {1.0f, 1.0f}, {-30, -30}, {44, 44});
  // The pictures laid over the tile turn raycastTarget off so that a press on them goes to the
  // tile's button instead of stopping at the picture.
  AddImage(lock, palette::kRed, "icon:lock").raycastTarget = false;
  GameObject& badge = Node("Reward", &g.transform(), {0.5f, 0.0f}, {0, 34}, {200, 44});
  AddImage(badge, palette::kGold, "rounded").raycastTarget = false;
  // A coin before the amount says what the number is; a dark ring sets it off the gold.
  GameObject& coinRing = Node("CoinRing", &badge.transform(), {0.5f, 0.5f}, {-50, 0}, {34, 34});
  AddImage(coinRing, palette::kNavySolid, "circle").raycastTarget = false;
  AddImage(Node("Coin", &coinRing.transform(), {0.5f, 0.5f}, {0, 0}, {28, 28}), palette::kGold, "icon:coin")
      .raycastTarget = false;
  updater.LevelRewardTxt =
      &Text(badge, "LevelRewardTxt", "", 28, {0.5f, 0.5f}, {16, 0}, {130, 44}, palette::kNavySolid, true);
  updater.levelRewardImg = &badge;
  GameObject& medalDisc = Node("Medal", &g.transform(), {0.0f, 1.0f}, {34, -34}, {48, 48});
  // The component sits on the tile and not on the disc it is given, so hiding the disc does not
  // deactivate the component along with it. The track key is built from the level number,
  // "career:3" for level 3.
  auto& medal = g.AddComponent<LevelMedalBadge>();
  medal.track = "career:" + std::to_string(n);
  medal.disc = &AddImage(medalDisc, Medals::Color(Medals::kNone), "circle");
  medal.disc->raycastTarget = false;
  medal.letter =
      &Text(medalDisc, "Letter", "", 26, {0.5f, 0.5f}, {0, 0}, {48, 48}, palette::kNavySolid, true);
  medalDisc.SetActive(false);
  // Shares its place at the tile's bottom, {0, 34}, with the reward badge and the ad button. It
  // starts hidden, and the updater holds all three.
  updater.LevelBestTime =
      &Text(g, "LevelBestTime", "", 28, {0.5f, 0.0f}, {0, 34}, {240, 44}, palette::kTeal, true);
  updater.LevelBestTime->gameObject().SetActive(false);
  platform::Button& ad = Btn(
      g, "WatchAd" + std::to_string(n), {0.5f, 0.0f}, {0, 34}, {200, 50}, palette::kOrange, "UNLOCK", [] {},
      26, "play");
  // The level is noted through SetIdForVideoUnlock before the ad is asked for, since
  // kAdUnlockLevel is the same for every tile and does not say which level to unlock. `click` is
  // copied because the handler runs long after `m` has gone out of scope.
  platform::Ref<BtnUiUpdater> self = &updater;
  ad.AddListener([self, click = m.click] {
    click();
    if (self) self->SetIdForVideoUnlock();
    RewardedAd(kAdUnlockLevel)();
  });
  // Pressing a tile calls UpdateUI on its updater; the call that starts a level belongs to PLAY.
  b.AddListener([self, click = m.click] {
    click();
    if (self) self->UpdateUI();
  });
  updater.WatchadBtn = &ad.gameObject();
  // The two lists grow together, one entry each per tile, so the same index means the button and
  // the lock of the same level. Add or skip entries in both or in neither.
  levels.levelButtons.emplace_back(&updater);
  levels.LockedImg.emplace_back(&lock);
}

}  // namespace

LevelSelManager& BuildLevelList(const MenuContext& m) {
  MainMenu& menu = m.menu;
  GameObject& levelPanel = Window(m.canvas, "LevelSelPanel", "CAREER");
  menu.LevelSelPanel = &levelPanel;
  auto& levels = levelPanel.AddComponent<LevelSelManager>();
  // Taken once, here, so menu._loading has to be set before the list is built; a later change to
  // it does not reach the manager.
  levels._loading = menu._loading;
  // Five tiles a row, the rows clear of the gems and experience boxes under the top bar's
  // right end and of the PLAY button.
  for (int n = 1; n <= CareerLevelCount(); ++n) {
    // Levels count from 1 but the grid from 0. Level 7 gives column 1 and row 1, so its tile is
    // centred at x = -620 + 310 = -310 and y = 165 - 210 = -45. The steps of 310 and 210 leave
    // gaps of 40 and 30 units between the 270 x 180 buttons.
    const int col = (n - 1) % 5, rowIndex = (n - 1) / 5;
    LevelTile(m, levelPanel, levels, n,
              {-620.0f + 310.0f * static_cast<float>(col), 165.0f - 210.0f * static_cast<float>(rowIndex)});
  }
  platform::Button& start = Btn(
      levelPanel, "StartSelectedLevel", {0.5f, 0.0f}, {0, 110}, {420, 120}, palette::kOrange, "PLAY", [] {},
      52, "play");
  platform::Ref<LevelSelManager> levelsRef = &levels;
  start.AddListener([click = m.click, levelsRef] {
    click();
    if (levelsRef) levelsRef->StartSelectedLevel();
  });
  start.primary = true;
  levels._playBtn = &start.gameObject();
  Btn(
      levelPanel, "LevelBackBtn", {0.0f, 0.0f}, {110, 110}, {110, 110}, palette::kNavySolid, "",
      [&menu] { menu.LevelBackBtn(); }, 30, "home")
      .cancel = true;
  return levels;
}

}  // namespace cranked
