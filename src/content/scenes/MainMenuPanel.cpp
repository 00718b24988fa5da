/*
 * Builds the parts of the main menu that lie directly on the canvas: the top bar, the main panel
 * with its buttons, the free coins dialog and the link note. The builders store the panels in
 * MainMenu's fields, and the buttons call back into MainMenu or read those fields when pressed.
 * BuildTopBar and BuildMainMenuPanel also return the widgets that their caller needs to reach
 * later. Sibling order is drawing order, so the order in which the builders are called decides
 * what covers what.
 */
#include "content/scenes/MainMenuPanel.h"

#include <functional>
#include <string>
#include <string_view>

#include "ads/RewardAdPanels.h"
#include "content/scenes/AdsBuilder.h"
#include "content/ui/Widgets.h"
#include "menu/AvatarsSel.h"
#include "menu/DialogueManager.h"
#include "menu/MainMenu.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyUi.h"
#include "player/PrefKeys.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;

// `avatars` must hold at least one sprite, since the first is the fallback for the stored choice.
PlayerBadge BuildTopBar(const MenuContext& m, const std::vector<platform::SpriteRef>& avatars) {
  // Spans the canvas less a 48-unit margin a side (1824 wide at 16:9), so on a wide window the
  // coins and the player stay in the corners with the home button rather than drawn in.
  GameObject& top = Node("TopBar", &m.canvas.transform(), {0.5f, 1.0f}, {0, -160}, {-96, 100});
  // Node sets a single anchor point. Parting the anchors left and right makes the width of -96
  // relative to the canvas, while the equal vertical anchors keep 100 as a plain height.
  auto& topRect = *top.GetComponent<platform::RectTransform>();
  topRect.anchorMin = {0.0f, 1.0f};
  topRect.anchorMax = {1.0f, 1.0f};
  GameObject& coins = Node("Coins", &top.transform(), {0.0f, 0.5f}, {160, 0}, {300, 80});
  AddPanel(coins, palette::kNavy, 40);
  GameObject& coinIcon = Node("Icon", &coins.transform(), {0.0f, 0.5f}, {40, 0}, {56, 56});
  AddImage(coinIcon, palette::kGold, "icon:coin");
  // No _currencyPref is set here, so this counter runs on the component's default; the gems and
  // experience counters below name their own keys.
  auto& coinUi = coins.AddComponent<CurrencyUi>();
  coinUi._coinsText =
      &Text(coins, "CoinsText", "0", 40, {0.5f, 0.5f}, {30, 0}, {200, 70}, palette::kGold, true);
  // Gems and experience in a row under the player (clear of the panels' titles and of the
  // garage's columns): what the wheel and the reward box pay shows here.
  struct Balance {
    const char* name;
    std::string_view key;
    const char* icon;
    Color color;
  };
  const Balance balances[] = {{"Gems", keys::kCrystals, "gem", palette::kTeal},
                              {"Xp", keys::kXp, "star", Color::Hex(0xB9A6FF)}};
  // The array's order is the order from left to right. Gems are centred at -290 and experience at
  // -90 from the bar's right end; at 180 wide they span -380 to 0 with a gap of 20, exactly the
  // width of the player's box above them.
  for (std::size_t i = 0; i < std::size(balances); ++i) {
    const Balance& b = balances[i];
    GameObject& panel = Node(b.name, &top.transform(), {1.0f, 0.5f},
                             {-290.0f + 200.0f * static_cast<float>(i), -93}, {180, 66});
    AddPanel(panel, palette::kNavy, 33);
    AddImage(Node("Icon", &panel.transform(), {0.0f, 0.5f}, {36, 0}, {44, 44}), b.color,
             "icon:" + std::string(b.icon));
    auto& ui = panel.AddComponent<CurrencyUi>();
    ui._currencyPref = std::string(b.key);
    ui._coinsText =
        &Text(panel, std::string(b.name) + "Text", "0", 32, {0.5f, 0.5f}, {22, 0}, {120, 60}, b.color, true);
  }
  GameObject& player = Node("Player", &top.transform(), {1.0f, 0.5f}, {-190, 0}, {380, 90});
  AddPanel(player, palette::kNavy, 45);
  GameObject& avatarBack = Node("AvatarBack", &player.transform(), {0.0f, 0.5f}, {46, 0}, {76, 76});
  AddImage(avatarBack, palette::kNavySolid, "circle");
  GameObject& avatar = Node("Avatar", &player.transform(), {0.0f, 0.5f}, {46, 0}, {70, 70});
  platform::Image& avatarImage = AddImage(avatar, Color::White());
  // The stored index may not fit the current list, for instance 7 with five avatars, and then the
  // first avatar is shown. The test for a negative value must come before the cast, which would
  // turn -1 into a huge index.
  const int stored = platform::PreferenceStore::ReadInt(keys::kSelectedAvatar, 0);
  avatarImage.sprite =
      avatars[stored >= 0 && stored < static_cast<int>(avatars.size()) ? static_cast<std::size_t>(stored)
                                                                       : 0];
  // The name passes through CleanName on its way from the preferences to the label; "You" stands
  // in when none is stored.
  platform::Label& playerName =
      Text(player, "PlayerName",
           AvatarsSel::CleanName(platform::PreferenceStore::ReadString(keys::kPlayerName, "You")), 34,
           {0.5f, 0.5f}, {36, 0}, {280, 70}, Color::White(), true);
  return {avatarImage, playerName};
}

// The handlers keep a reference to the MainMenu, which must outlive this panel's buttons. The
// returned SpinReminder carries the label under SPIN and its animator, neither of which is driven
// from here.
SpinReminder BuildMainMenuPanel(const MenuContext& m, const HouseAds& houseAds,
                                const AdSettings& adSettings) {
  MainMenu& menu = m.menu;
  GameObject& mainPanel = Stretch("MainMenuPanel", &m.canvas.transform());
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
      [&menu] { menu.SpinPanelOpen(); }, 30, "wheel");
  // Sits just below the SPIN button: that one ends at -90 - 50 = -140, and this label begins at
  // -165 + 22 = -143.
  platform::Label& spinNow = Text(mainPanel, "SpinNowText", "SPIN NOW !", 30, {0.0f, 0.5f}, {200, -165},
                                  {300, 44}, palette::kGold, true);
  auto& spinPulse = spinNow.gameObject().AddComponent<platform::SpriteAnimator>();
  // Bottom row: small round buttons. The panels they open are built after this one (so that
  // they draw over it) and found through the navigator when pressed.
  const auto open = [&menu](MainMenu::Obj MainMenu::*panel) {
    // Captures which field to read, not the panel in it. The fields may still be empty while this
    // runs, so reading one now would fix that empty value into the button; reading it at the press
    // finds the panel built since. If the field is still empty then, the press just clicks.
    return [&menu, panel] {
      menu.PlayClickSound();
      if (menu.*panel) (menu.*panel)->SetActive(true);
    };
  };
  // std::function gives one field type to handlers that are different lambda types: those made by
  // `open` and the two written out in the table.
  struct Small {
    const char* name;
    const char* icon;
    std::function<void()> run;
  };
  const Small smalls[] = {
      {"OpenSettings", "gear", open(&MainMenu::SettingsPanel)},
      {"OpenSkins", "gem", open(&MainMenu::SkinsPanel)},
      {"OpenProfile", "heart", open(&MainMenu::ProfilePanel)},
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
  // The table's order is the order on screen. Centres run 110, 240, 370, 500 and 630 from the left
  // edge, which leaves 20 units between buttons 110 wide; a further entry needs no other change
  // here but takes 130 units more towards the banner in the middle.
  for (std::size_t i = 0; i < std::size(smalls); ++i)
    Btn(mainPanel, smalls[i].name, {0.0f, 0.0f}, {110.0f + 130.0f * static_cast<float>(i), 100}, {110, 110},
        palette::kNavySolid, "", smalls[i].run, 30, smalls[i].icon);
  BuildHouseAdBanner(&mainPanel.transform(), {0.5f, 0.0f}, {0, 170}, houseAds, adSettings);
  return {spinNow, spinPulse};
}

void BuildFreeCoinsDialog(const MenuContext& m) {
  // The amount in the text is read from RewardAdPanels::kFreeCoins, so changing that constant
  // changes the promise made here too.
  GameObject& watchCoins =
      Dialog(m.canvas, "WatchAdToGetCoins", "FREE COINS",
             "Watch a short video and get " + std::to_string(RewardAdPanels::kFreeCoins) + " coins.");
  m.menu.WatchAdToGetCoins = &watchCoins;
  // Relies on Dialog naming its inner panel "Box". The buttons hang on that panel so that their
  // offsets count from its bottom edge, not from the full dialog's.
  GameObject& coinsBox = watchCoins.transform().Find("Box")->gameObject();
  Btn(
      coinsBox, "WatchAdForCoins", {0.5f, 0.0f}, {-150, 80}, {260, 90}, palette::kOrange, "WATCH",
      [click = m.click] {
        click();
        RewardedAd(kAdFreeCoins)();
      },
      34, "play")
      .primary = true;
  CloseBtn(coinsBox, "CloseWatchAdToGetCoins", {150, 80}, {260, 90}, palette::kGrey, "LATER", m.click,
           watchCoins);
}

// Built empty and hidden: MainMenu gets the label to fill and the note to show. As a child of the
// canvas it draws over the panels built before it, and under those built after.
void BuildLinkNote(const MenuContext& m) {
  GameObject& note = Node("LinkNote", &m.canvas.transform(), {0.5f, 0.5f}, {0, 0}, {1100, 90});
  AddPanel(note, palette::kNavySolid, 45);
  m.menu.LinkNoteText = &Text(note, "Text", "", 34, {0.5f, 0.5f}, {0, 0}, {1060, 80}, Color::White(), true);
  note.SetActive(false);
  m.menu.LinkNote = &note;
}

}  // namespace cranked
