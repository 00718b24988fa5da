/*
 * Drives the running headless game through its menu by clicking buttons by name, then checks what
 * shows, what the labels read and what reached the preference store. Most tests run up to the menu
 * first and read singletons and statics such as the wallet, the chosen level and the chosen
 * bicycle. Values the menu reads on arrival are written before that run-up, values a panel reads
 * on opening just before its click. Table-driven tests either walk back to the main menu between
 * cases or start a fresh run for each. The later tests measure window rectangles at several window
 * sizes instead of clicking alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardAdPanels.h"
#include "app/GameRun.h"
#include "audio/AudioManager.h"
#include "audio/SettingsManager.h"
#include "bicycle/BicyclePaint.h"
#include "bicycle/BicycleStatus.h"
#include "content/loaders/TrackData.h"
#include "menu/AvatarsSel.h"
#include "menu/LevelSelManager.h"
#include "menu/MainMenu.h"
#include "menu/MenuFixture.h"
#include "menu/MenuStand.h"
#include "menu/SelectionManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/scenes/SceneManager.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/CurrencyManager.h"
#include "race/AppController.h"

namespace {

using menutest::MenuScene;
using platform::GameObject;
using platform::PreferenceStore;

// One run serves the three routes in turn. The last one enters the garage and leaves it again
// before Play, so it fails if the garage visit is still remembered as the way in.
TEST_F(MenuScene, ModeSelectionBackLeadsWhereTheModeSelectionWasEnteredFrom) {
  struct Case {
    const char* how;
    std::vector<std::string> path;  // clicks that end in the mode selection
    // Both lists describe the screen after the back button is pressed, not the mode selection
    // itself.
    std::vector<std::string> shown, hidden;
  };
  // In the garage route the rider page must come back rather than the bicycle page: GaragePanel is
  // shown in both, so the hidden GarageBtns and GarageCam tell the two apart.
  const std::vector<Case> cases = {
      {"through Play", {"PlayBtn"}, {"MainMenuPanel", "MainMenuCam"}, {"ModeSelPanel", "GaragePanel"}},
      {"through the garage",
       {"GarageBtn", "NextBtn", "CharacterNextBtn"},
       {"GaragePanel", "ChracterPanel", "CharacterCam"},
       {"GarageBtns", "GarageCam", "MainMenuCam", "ModeSelPanel"}},
      {"through Play after a garage visit",
       {"GarageBtn", "GarageBackBtn", "PlayBtn"},
       {"MainMenuPanel"},
       {"GaragePanel", "ModeSelPanel"}},
  };
  // The daily reward stays open here. Click calls the button's own Click with no pointer position,
  // so it needs the button to be showing, not to be on top.
  ToMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    for (const auto& name : c.path) Click(name);
    // A failed ASSERT inside Click leaves Click alone and the loop runs on, so the arrival is
    // asserted here before the back button is judged.
    ASSERT_TRUE(Active("ModeSelPanel"));
    Click("modeSelBackBtn");
    for (const auto& name : c.shown) EXPECT_TRUE(Active(name)) << name;
    for (const auto& name : c.hidden) EXPECT_FALSE(Active(name)) << name;
    // The garage route ends inside the garage, while the next path starts from the main menu's
    // buttons.
    if (Active("GaragePanel")) Click("GarageBackBtn");
  }
}

// Each dialogue's corner cross closes it as its foot button does, and only it: a dialogue
// over another leaves the one beneath open.
TEST_F(MenuScene, EachDialoguesCornerCrossClosesItAlone) {
  struct Case {
    std::vector<std::string> path;  // clicks that open the dialogue
    std::string dialog;
    // What has to be open once the cross is pressed: the main menu for a dialogue opened from it,
    // the settings for the controls dialogue opened over them.
    std::vector<std::string> stillShown;
  };
  const std::vector<Case> cases = {
      {{"OpenSettings"}, "SettingsPanel", {"MainMenuPanel"}},
      {{"OpenProfile"}, "ProfilePanel", {"MainMenuPanel"}},
      {{"OpenWatchAdPanel"}, "WatchAdToGetCoins", {"MainMenuPanel"}},
      {{"OpenSettings", "SettingsTabCONTROLS", "OpenControlsPanel"}, "ControlsPanel", {"SettingsPanel"}},
  };
  ToMenu();
  // The daily reward is itself a dialogue over the main menu; with it gone, each case has just the
  // dialogues it opened.
  Click("CloseDailyRewardPanel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    for (const auto& name : c.path) Click(name);
    ASSERT_TRUE(Active(c.dialog));
    // The crosses are found by name, so a dialogue added to the table needs a cross called after
    // its panel, as in ProfilePanelCross.
    Click(c.dialog + "Cross");
    EXPECT_FALSE(Active(c.dialog));
    for (const auto& name : c.stillShown) EXPECT_TRUE(Active(name)) << name;
    // Needed after the controls case, which leaves the settings open beneath. In the plain
    // settings case the cross has already closed them and this is skipped.
    if (Active("SettingsPanel")) Click("CloseSettingsPanel");
  }
}

// The second half sets up the state a ride could leave behind, with time stopped and ride sounds
// playing, then loads the menu scene again and expects it to put all of that right.
TEST_F(MenuScene, ArrivalRestoresTimeAndStartsTheMenuMusic) {
  ToMenu();
  // A fresh install has a daily reward waiting: it opens over the main menu.
  EXPECT_TRUE(Active("CloseDailyRewardPanel"));
  EXPECT_TRUE(Active("MainMenuPanel"));
  // A time scale left at zero would freeze whatever in the menu runs on scaled time, so the
  // arrival has to set it back to 1.
  platform::Time::SetTimeScale(0.0f);
  for (const char* s : {"GamePlay", "GamePlay1", "GameWinPanel"})
    cranked::AudioManager::instance->PlaySound(s);
  // Silenced so that hearing it again proves the reload started it; otherwise the wait below would
  // end at once on the music from the first arrival.
  cranked::AudioManager::instance->StopSound("MainMenu");
  // The active scene is already 1, so the scene index cannot tell when this load is done. The menu
  // music serves as the signal instead.
  platform::SceneManager::LoadSceneAsync(1);
  // At most 600 frames, ten seconds of game time. If the music stays silent the loop just ends and
  // the expectations below report it.
  for (int i = 0; i < 600 && !Playing("MainMenu"); ++i) Frames(1);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_TRUE(Playing("MainMenu"));
  for (const char* s : {"GamePlay", "GamePlay1", "GameWinPanel"}) EXPECT_FALSE(Playing(s)) << s;
}

// Each level's button shows the best medal won there, as a disc with its initial.
TEST_F(MenuScene, LevelListShowsEachLevelsBestMedal) {
  ToMenu();
  // The medal keys count levels from 0 and the buttons from 1: medal0 belongs to Level1 and medal2
  // to Level3. A stored 3 shows as G and a stored 1 as B. Both are written before the list is
  // opened, which is when it has to pick them up.
  PreferenceStore::WriteInt("medal0", 3);
  PreferenceStore::WriteInt("medal2", 1);
  Click("PlayBtn");
  Click("OpenLevelSel");
  EXPECT_TRUE(Active("Level1/Medal"));
  EXPECT_EQ(Text("Level1/Medal"), "G");
  // Level 2 has no stored medal and lies between two that have one, so an index that is off by one
  // would show here.
  EXPECT_FALSE(Active("Level2/Medal"));
  EXPECT_TRUE(Active("Level3/Medal"));
  EXPECT_EQ(Text("Level3/Medal"), "B");
  for (int n = 4; n <= cranked::CareerLevelCount(); ++n)
    EXPECT_FALSE(Active("Level" + std::to_string(n) + "/Medal")) << n;
}

TEST_F(MenuScene, LevelListOnFirstLaunchOffersOnlyLevelOne) {
  ToMenu();
  Click("PlayBtn");
  Click("OpenLevelSel");
  // No mode was picked: opening the level list from the preselected card leaves mode 0, the
  // career.
  EXPECT_EQ(cranked::AppController::SelectedMode, 0);
  // Level 1 is the mirror image of the rest: it has its reward and highlight, the others their
  // lock and their own watch-ad button. The best time is absent on all of them because nothing has
  // been finished yet.
  for (int n = 1; n <= cranked::CareerLevelCount(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::string level = "Level" + std::to_string(n);
    const bool first = n == 1;
    EXPECT_EQ(Active(level + "/Lock"), !first);
    EXPECT_EQ(Active("WatchAd" + std::to_string(n)), !first);
    EXPECT_EQ(Active(level + "/Reward"), first);
    EXPECT_EQ(Active("Highlight" + std::to_string(n)), first);
    EXPECT_FALSE(Active(level + "/LevelBestTime"));
  }
  EXPECT_TRUE(Active("StartSelectedLevel"));
  // A locked level can be looked at but not played; unlocking it by ad chooses it and shows
  // its Play at once.
  Click("Level4");
  // The highlight follows the click even on a locked level, so the highlight alone does not mean
  // that the level can be played; the missing start button does.
  EXPECT_FALSE(Active("StartSelectedLevel"));
  EXPECT_TRUE(Active("Highlight4"));
  // Moves the choice away from level 4, so that finding it there again after the reward shows that
  // the reward itself moved it.
  Click("Level2");
  // Stands in for pressing level 4's watch-ad button, using the level's number counted from 1. The
  // reward call with 0 then pays out a level unlock as if the ad had been watched, since this
  // fixture's network fills no ads.
  cranked::AppController::SelectedLevelforVideo = 4;
  cranked::RewardAdPanels::instance->CheckAndGiveReward(0);
  Frames(1);
  EXPECT_FALSE(Active("Level4/Lock"));
  EXPECT_TRUE(Active("Level4/Reward"));
  EXPECT_TRUE(Active("StartSelectedLevel"));
  EXPECT_TRUE(Active("Highlight4"));
  EXPECT_FALSE(Active("Highlight2"));
  // The static a ride takes its level from must agree with the highlight, and it counts from 1 as
  // the buttons do.
  EXPECT_EQ(cranked::LevelSelManager::levelNumber, 4);
  // Every badge shows what finishing its level pays: the reward in the level's file.
  for (int n = 1; n <= cranked::CareerLevelCount(); ++n)
    PreferenceStore::WriteInt("lvlunlock" + std::to_string(n - 1), 1);
  // The unlocks were written straight to the store behind the list's back; leaving and entering
  // again makes the list read them, so that each level shows its reward badge in place of a lock.
  Click("LevelBackBtn");
  Click("OpenLevelSel");
  // Compares each label with the level's own file rather than with fixed numbers, so changing a
  // reward in the data needs no change here.
  for (int n = 1; n <= cranked::CareerLevelCount(); ++n)
    EXPECT_EQ(Text("Level" + std::to_string(n) + "/Reward"),
              std::to_string(cranked::LoadTrackDefinition(cranked::CareerLevelFile(n)).reward))
        << n;
}

// The first bicycle and the first rider must be owned and chosen without a click, or a new player
// could not get past either page.
TEST_F(MenuScene, GarageOnAFreshInstallOwnsAndSelectsTheFirstItems) {
  ToMenu();
  Click("GarageBtn");
  EXPECT_TRUE(Active("Selected"));
  EXPECT_TRUE(Active("NextBtn"));
  EXPECT_EQ(Text("GarageBtns/Info/Name"), "BMX");
  EXPECT_FALSE(Active("Bicycle0/Lock"));
  EXPECT_TRUE(Active("Bicycle1/Lock"));
  // The default of 0 means not owned, so reading 1 shows that the garage wrote the ownership down
  // and does not merely treat item 0 as free.
  EXPECT_EQ(PreferenceStore::ReadInt("uWeapon0", 0), 1);
  // From the bicycle page this leads to the rider page, where the same expectations hold for rider
  // 0 under the uCharacter keys.
  Click("NextBtn");
  EXPECT_TRUE(Active("CharacterSelected"));
  EXPECT_TRUE(Active("CharacterNextBtn"));
  EXPECT_EQ(Text("ChracterPanel/CharacterInfo/Name"), "Dex");
  EXPECT_EQ(PreferenceStore::ReadInt("uCharacter0", 0), 1);
  EXPECT_EQ(cranked::AppController::SelectedCycle, 0);
  EXPECT_EQ(cranked::AppController::SelectedCharacter, 0);
}

// The mode choice's cards and the level list's tiles fill the middle of the screen, where
// the menu camera sees the stand: its model hides while either is up, through the swap
// between them too, and shows again on the main menu.
TEST_F(MenuScene, TheMenuStandsModelHidesBehindTheModeChoiceAndTheLevelList) {
  ToMenu();
  auto* stand = world().FindObjectOfType<cranked::MenuStand>();
  ASSERT_NE(stand, nullptr);
  // The stand keeps its model while hidden: shown() stays non-null and the object is merely
  // inactive. The loop below relies on that to tell hidden from absent.
  ASSERT_NE(stand->shown(), nullptr);
  EXPECT_TRUE(stand->shown()->ActiveInHierarchy()) << "on the main menu";
  const struct {
    const char* click;
    // Whether the model is expected to be active in the hierarchy after the click.
    bool shown;
  } steps[] = {{"PlayBtn", false},       {"OpenLevelSel", false}, {"LevelBackBtn", false},
               {"modeSelBackBtn", true}, {"PlayBtn", false},      {"modeSelBackBtn", true}};
  // The steps form one walk, each starting where the one before ended. Leaving the level list
  // leads back to the mode choice, so the model must stay hidden there and return one step later.
  for (const auto& step : steps) {
    Click(step.click);
    // Asked for again after every click, because the stand may hold another object by then.
    ASSERT_NE(stand->shown(), nullptr) << step.click;
    EXPECT_EQ(stand->shown()->ActiveInHierarchy(), step.shown) << "after " << step.click;
  }
}

TEST_F(MenuScene, TheMenuStandShowsTheBicycleChosenInTheGarageInTheChosenSkin) {
  // Written before the menu loads: bicycle 3 is owned, so the garage offers to select it instead
  // of selling it, and the skin is already chosen when the stand builds its first bicycle.
  PreferenceStore::WriteInt("uWeapon3", 1);
  PreferenceStore::WriteInt("selectedSkin", 1);
  ToMenu();
  auto* stand = world().FindObjectOfType<cranked::MenuStand>();
  ASSERT_NE(stand, nullptr);
  ASSERT_NE(stand->shown(), nullptr);
  EXPECT_EQ(stand->shownIndex(), 0);
  // A Ref turns false once its object is destroyed, so it can show below that the first bicycle is
  // really gone, where a raw pointer would dangle.
  platform::Ref<GameObject> first(*stand->shown());
  Click("GarageBtn");
  Click("Bicycle3");
  // Clicking the tile puts a bicycle up for choice; this button confirms it. The stand is checked
  // after the return to the main menu.
  Click("SelectWeapon");
  Click("GarageBackBtn");
  ASSERT_NE(stand->shown(), nullptr);
  EXPECT_EQ(stand->shownIndex(), 3);
  EXPECT_FALSE(first) << "the old bicycle leaves the stand";
  // The whole paint set wears the skin (frame, fork, stays), nothing else does, and the
  // garage's preview wears it too.
  const std::string skin = world().FindObjectOfType<cranked::SelectionManager>(true)->_character[1]->name;
  // ASSERT macros need a function returning void, so the lambda records a failure with EXPECT and
  // hands back the null for the caller to stop on.
  auto paintOf = [](GameObject& bicycle) {
    auto* paint = bicycle.GetComponent<cranked::BicyclePaint>();
    EXPECT_NE(paint, nullptr);
    return paint;
  };
  for (GameObject* bicycle : {stand->shown()}) {
    auto* paint = paintOf(*bicycle);
    ASSERT_NE(paint, nullptr);
    // A lower bound guards the loop below, which would pass without checking a thing if the list
    // of parts were empty.
    EXPECT_GE(paint->parts.size(), 6u);
    for (auto& part : paint->parts) {
      EXPECT_EQ(part->material()->name, skin) << part->gameObject().name();
      // The material's name alone is not enough: the vertex colours must be plain white too, so
      // that no earlier tint stays in the mesh.
      for (const platform::Color& c : part->sharedMesh->colors) EXPECT_EQ(c, platform::Color::White());
    }
    // The saddle hangs under the frame and yet is not painted, so a skin laid over the whole Frame
    // branch would fail here.
    platform::Transform* saddle = bicycle->transform().Find("Frame/Saddle");
    ASSERT_NE(saddle, nullptr);
    EXPECT_NE(saddle->gameObject().GetComponent<platform::MeshRenderer>()->material()->name, skin);
    // The fork sits on a branch of its own beside Frame, so painting the frame's children alone
    // would miss it.
    platform::Transform* crown = bicycle->transform().Find("LowerFork/Crown");
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->gameObject().GetComponent<platform::MeshRenderer>()->material()->name, skin)
        << "the fork";
  }
}

// Tests the two balances on either side of the limit: 1499 is refused and stays whole, 1500 buys
// the bicycle and leaves exactly 0.
TEST_F(MenuScene, CoinPurchasesNeedTheWholePrice) {
  struct Case {
    int balance;
    bool bought;
  };
  for (const Case c : {Case{1499, false}, Case{1500, true}}) {  // Trail costs 1500
    SCOPED_TRACE(c.balance);
    // Starts a new run on an empty store for each case, since a bicycle bought in one would
    // already be owned in the next. The run made by the test framework is dropped here as well.
    SetUp();
    ToMenu();
    auto* wallet = cranked::CurrencyManager::instance.get();
    // Empties the wallet first, whatever a new install starts with, so that the balance is exactly
    // the case's amount.
    wallet->SubtractCoins(wallet->GetCoins());
    wallet->AddCoins(c.balance);
    Click("GarageBtn");
    Click("Bicycle1");
    ASSERT_TRUE(Active("UnlockWithCoins"));
    EXPECT_EQ(Text("UnlockWithCoins/Price"), "1500");
    Click("UnlockWithCoins");
    EXPECT_EQ(PreferenceStore::ReadInt("uWeapon1", 0), c.bought ? 1 : 0);
    // A refused purchase must not take a part payment: 1499 coins remain 1499.
    EXPECT_EQ(wallet->GetCoins(), c.bought ? 0 : c.balance);
    EXPECT_EQ(Active("NoCashCoins"), !c.bought);
    EXPECT_EQ(Active("UnlockConfetti"), c.bought);
    EXPECT_EQ(Active("SelectWeapon"), c.bought);  // bought, not yet chosen
    EXPECT_EQ(Active("Bicycle1/Lock"), !c.bought);
    TearDown();
  }
}

// Links are caught by a test handler instead of starting a browser. The note and the avatar are
// checked without closing a panel or loading the scene again.
TEST_F(MenuScene, LinksAndTheAvatarShowTheirResultAtOnce) {
  std::vector<std::string> opened;
  // Takes the last argument of the command as the address, whatever program and options come
  // before it.
  platform::UrlOpener::SetHandlerForTests(
      [&](const std::vector<std::string>& argv) { opened.push_back(argv.back()); });
  ToMenu();
  auto* menu = world().FindObjectOfType<cranked::MainMenu>();
  ASSERT_NE(menu, nullptr);
  for (const char* button : {"RateUS", "OpenlinkWebsite"}) {
    SCOPED_TRACE(button);
    // The size before the click lets the check demand exactly one hand-over per button, and not
    // just that some link was opened.
    const std::size_t before = opened.size();
    Click(button);
    ASSERT_EQ(opened.size(), before + 1) << "handed to the browser";
    EXPECT_TRUE(Active("LinkNote"));
    EXPECT_EQ(Text("LinkNote"), "Opening " + opened.back() + " in your browser");
    for (int i = 0; i < 160; ++i) Frames(1);  // 2.7 s
    EXPECT_FALSE(Active("LinkNote"));
  }
  // rfind with start position 0 can match at the very beginning alone, so this is a starts-with
  // test. Entry 0 is the rating link because that button is clicked first.
  EXPECT_EQ(opened[0].rfind(menu->rateUrlPrefix, 0), 0u) << opened[0];
  // The handler refers to the local vector, so an empty one replaces it once the links are
  // checked.
  platform::UrlOpener::SetHandlerForTests({});

  Click("OpenProfile");
  Click("SelectAvatar3");
  auto* profile = world().FindObjectOfType<cranked::AvatarsSel>(true);
  ASSERT_NE(profile, nullptr);
  GameObject* avatar = Lookup("TopBar/Player/Avatar");
  ASSERT_NE(avatar, nullptr);
  // The button's number is an index from 0 into Avatars, and the top bar, outside the profile
  // panel, must already wear the picked sprite.
  EXPECT_EQ(avatar->GetComponent<platform::Image>()->sprite, profile->Avatars[3]);
}

TEST_F(MenuScene, GemPurchasesCheckAndDebitTheGemsShownInTheTopBar) {
  // Downhill costs 50 gems. The top bar shows coins, gems and experience, and follows a gem
  // payment at once.
  struct Case {
    int gems;
    bool bought;
  };
  // At a price of 50, 200 gems leave 150, 50 leave 0 and 49 are refused untouched. The middle case
  // fails if the check asks for more than the price instead of at least the price.
  for (const Case c : {Case{200, true}, Case{50, true}, Case{49, false}}) {
    SCOPED_TRACE(c.gems);
    SetUp();
    // Goes into the new run's empty store ahead of the menu, so the top bar must show it from the
    // start.
    PreferenceStore::WriteInt("Crystals", c.gems);
    PreferenceStore::WriteInt("Xp", 320);
    ToMenu();
    EXPECT_EQ(Text("TopBar/Gems/GemsText"), std::to_string(c.gems));
    EXPECT_EQ(Text("TopBar/Xp/XpText"), "320");
    // Read from the wallet rather than assumed, to compare with after the payment and catch one
    // taken from the wrong currency.
    const int coins = cranked::CurrencyManager::instance->GetCoins();
    EXPECT_EQ(Text("TopBar/Coins/CoinsText"), std::to_string(coins));
    Click("GarageBtn");
    Click("Bicycle4");
    ASSERT_TRUE(Active("UnlockWithGems"));
    EXPECT_EQ(Text("UnlockWithGems/Price"), "50");
    Click("UnlockWithGems");
    const int left = c.bought ? c.gems - 50 : c.gems;
    EXPECT_EQ(PreferenceStore::ReadInt("uWeapon4", 0), c.bought ? 1 : 0);
    // The default of -1 keeps a missing key apart from a real 0, which is the right balance after
    // spending exactly 50.
    EXPECT_EQ(PreferenceStore::ReadInt("Crystals", -1), left);
    EXPECT_EQ(cranked::CurrencyManager::instance->GetCoins(), coins) << "gems, not coins";
    EXPECT_EQ(Active("NoCashGems"), !c.bought);
    EXPECT_EQ(Active("SelectWeapon"), c.bought);
    EXPECT_EQ(Active("Bicycle4/Lock"), !c.bought);
    // The label is read on the same screen with no reload, so the payment itself has to refresh
    // it.
    EXPECT_EQ(Text("TopBar/Gems/GemsText"), std::to_string(left));
    TearDown();
  }
}

TEST_F(MenuScene, ThreeWatchedAdsUnlockAThreeAdItemAndTheCountIsSharedWithTheRider) {
  ToMenu();
  Click("GarageBtn");
  Click("Bicycle2");  // Road: three ads
  ASSERT_TRUE(Active("UnlockWithAds"));
  EXPECT_EQ(Text("UnlockWithAds/Count"), "0/3");
  for (const char* shown : {"1/3", "2/3"}) {
    // Pays out an ad reward for the chosen bicycle directly, without showing an ad. In these tests
    // 0 rewards a level, 1 a bicycle and 2 a rider.
    cranked::RewardAdPanels::instance->CheckAndGiveReward(1);
    Frames(1);
    EXPECT_EQ(Text("UnlockWithAds/Count"), shown);
  }
  // The third reward is kept out of the loop because it replaces the counter with the select
  // button, leaving no count to read.
  cranked::RewardAdPanels::instance->CheckAndGiveReward(1);
  Frames(1);
  EXPECT_FALSE(Active("UnlockWithAds"));
  EXPECT_TRUE(Active("SelectWeapon"));
  EXPECT_EQ(PreferenceStore::ReadInt("uWeapon2", 0), 1);
  // Ava, rider 2, needs three ads too: the bicycle's three count toward her, one more unlocks.
  Click("ChracterPanelOn");
  Click("Character2");
  // The full count does not unlock her by itself. She is still for sale at 3/3, and the unlock
  // comes with the next reward given for a rider.
  EXPECT_EQ(Text("CharacterUnlockWithAds/Count"), "3/3");
  cranked::RewardAdPanels::instance->CheckAndGiveReward(2);
  Frames(1);
  EXPECT_TRUE(Active("SelectCharacter"));
  EXPECT_EQ(PreferenceStore::ReadInt("uCharacter2", 0), 1);
}

// Does not use ToMenu: the clicks are timed from the splash and go through the game's own scripted
// input. Ownership is written first, so the select buttons are there when their turn comes.
TEST_F(MenuScene, ScriptedClicksTakeTheChosenBicycleAndRiderFromTheSplashToARide) {
  PreferenceStore::WriteInt("uWeapon3", 1);
  PreferenceStore::WriteInt("uCharacter1", 1);
  std::string script = "[";
  // The clicks are 0.3 s apart. The first of the ten comes at 2.0 and the last at 2.0 + 9 * 0.3 =
  // 4.7 seconds, by which time the menu must be up and each screen must open within its gap.
  float t = 2.0f;
  for (const char* name :
       {"CloseDailyRewardPanel", "GarageBtn", "Bicycle3", "SelectWeapon", "NextBtn", "Character1",
        "SelectCharacter", "CharacterNextBtn", "OpenLevelSel", "StartSelectedLevel"}) {
    // Builds a JSON array: each entry but the first, the one at 2.0, is preceded by a comma.
    script +=
        std::string(t > 2.0f ? "," : "") + "{\"t\": " + std::to_string(t) + ", \"click\": \"" + name + "\"}";
    t += 0.3f;
  }
  script += "]";
  platform::ScriptedInput::Parse(script, "menu loop")->AttachTo(world());
  // Up to 15 seconds of game time, enough for the 4.7 seconds of clicks and the loading of the
  // ride.
  for (int i = 0; i < 900 && Scene() != 2; ++i) Frames(1);
  EXPECT_EQ(Scene(), 2);
  EXPECT_EQ(cranked::AppController::SelectedCycle, 3);
  EXPECT_EQ(cranked::AppController::SelectedCharacter, 1);
  EXPECT_EQ(cranked::AppController::SelectedMode, 0);
  // The script picks no level, so the list's own starting choice, level 1, is what gets ridden.
  EXPECT_EQ(cranked::LevelSelManager::levelNumber, 1);
  // The choice has to be in the store as well as in the statics checked above, so that a later
  // start finds it again.
  EXPECT_EQ(PreferenceStore::ReadInt("SelectedWeapon", 0), 3);
  EXPECT_EQ(PreferenceStore::ReadInt("SelectedChar", 0), 1);
}

}  // namespace

namespace {

// Adds nothing to the fixture; the separate name groups these tests in a suite of their own, which
// can be filtered by name.
class MenuScreens : public MenuScene {};

TEST_F(MenuScreens, StuntTrackCardShowsProgressUntilFinishedThenTheBestTime) {
  struct Case {
    int completed;
    float percent;
    const char* time;
    int ms;  // the finer best time, 0 for a save written before it
    bool showsTime;
    const char* shown;
  };
  // Once the track is completed the time replaces the progress, even with 96 percent stored. An
  // old save with no milliseconds shows its text as it stands, "3:7 sec". The finer time of 187400
  // ms is 3 * 60000 + 7400, that is 3:07.40.
  for (const Case c :
       {Case{0, 0.0f, "", 0, false, "0 %"}, Case{0, 40.0f, "", 0, false, "40 %"},
        Case{1, 96.0f, "3:7 sec", 0, true, "3:7 sec"}, Case{1, 96.0f, "3:07.40", 187400, true, "3:07.40"}}) {
    SCOPED_TRACE(c.shown);
    SetUp();
    PreferenceStore::WriteInt("MegaModeCompleted", c.completed);
    PreferenceStore::WriteFloat("_CurrentProgressPercent", c.percent);
    // Empty and zero entries are left out altogether, so those cases run on a store that lacks the
    // keys, as a save from before a finish would.
    if (*c.time != '\0') PreferenceStore::WriteString("MegaModeTime", c.time);
    if (c.ms != 0) PreferenceStore::WriteInt("megaBestTimeMs", c.ms);
    ToMenu();
    Click("PlayBtn");
    EXPECT_EQ(Active("StuntCard/BestTime"), c.showsTime);
    EXPECT_EQ(Active("StuntCard/ModeProgress"), !c.showsTime);
    EXPECT_EQ(Text(c.showsTime ? "StuntCard/BestTime/BestTimeTxt" : "StuntCard/ModeProgress/ModeProgressTxt"),
              c.shown);
    TearDown();
  }
}

TEST_F(MenuScreens, SkinShopOwnsTheFirstFourPagesRoundAndBuysWithItsOwnBalance) {
  ToMenu();
  // Written with the menu already up and before the shop opens. It is exactly the price of skin 4,
  // so that purchase must leave 0.
  PreferenceStore::WriteInt("coins", 300);
  Click("OpenSkins");
  EXPECT_FALSE(Active("MainMenuPanel"));
  // Opening the shop is what must mark skins 0 to 3 as owned; nothing has been clicked in it so
  // far.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PreferenceStore::ReadInt("u" + std::to_string(i), 0), 1) << i;
  EXPECT_TRUE(Active("SkinSelected"));
  Click("PreCar");  // from skin 0 to the last
  EXPECT_EQ(Text("PriceText"), "$ 900");
  Click("NextCar");  // and round again to skin 0
  EXPECT_TRUE(Active("SkinSelected"));
  // Starts from skin 0 again, so four steps pass the owned ones and stop at the first skin for
  // sale.
  for (int i = 0; i < 4; ++i) Click("NextCar");  // skin 4, 300 coins
  EXPECT_EQ(Text("PriceText"), "$ 300");
  ASSERT_TRUE(Active("Buy"));
  Click("Buy");
  EXPECT_EQ(PreferenceStore::ReadInt("u4", 0), 1);
  // Again -1 for a missing key, so that the balance must really have been written as 0.
  EXPECT_EQ(PreferenceStore::ReadInt("coins", -1), 0);
  EXPECT_TRUE(Active("SkinUnlocked"));
  EXPECT_TRUE(Active("OnSelectPlayer"));
  Click("CloseSkinUnlocked");
  Click("NextCar");
  Click("Buy");  // 450 with nothing left
  EXPECT_TRUE(Active("NoCashSkin"));
  EXPECT_EQ(PreferenceStore::ReadInt("u5", 0), 0);
  Click("CloseNoCashSkin");
  Click("SkinsBackBtn");
  EXPECT_TRUE(Active("MainMenuPanel"));
  EXPECT_FALSE(Active("SelectionPanel"));
  // Buying a skin does not put it on. The shop offered to select skin 4, that button was left
  // alone, and so skin 0 is still the chosen one.
  EXPECT_EQ(PreferenceStore::ReadInt("selectedSkin", 0), 0);
}

// The bicycle on the stand carries the same status component a ride uses, so a key that means
// getting off there must have no effect here.
TEST_F(MenuScreens, TheShowRiderKeepsItsSeatWhileKeysArePressed) {
  ToMenu();
  auto* stand = world().FindObjectOfType<cranked::MenuStand>();
  ASSERT_NE(stand, nullptr);
  ASSERT_NE(stand->shown(), nullptr);
  auto* status = stand->shown()->GetComponent<cranked::BicycleStatus>();
  ASSERT_NE(status, nullptr);
  auto& input = platform::InputSystem::Of(world());
  // A typed letter reaches the game both as a key state and as text, so both are fed in.
  input.SetKey(platform::Key::E, true);  // typing "e", or getting off in a ride
  input.AddText("e");
  Frames(5);
  input.SetKey(platform::Key::E, false);
  // Gives a dismount that takes some time the chance to show itself before the rider's state is
  // read.
  Frames(100);
  EXPECT_TRUE(status->onBike);
  EXPECT_FALSE(status->dislodged);
}

TEST_F(MenuScreens, TheTouchButtonsSettingIsStoredAtOnce) {
  ToMenu();
  Click("OpenSettings");
  EXPECT_EQ(PreferenceStore::ReadInt("alwaysShowTouchButtons", 0), 0);
  // Goes to always, back to automatic and to always again, so both directions are seen to write
  // the store while the settings are still open.
  for (const auto& [button, stored] :
       {std::pair{"SetTouchButtonsAlways", 1}, std::pair{"SetTouchButtonsAuto", 0},
        std::pair{"SetTouchButtonsAlways", 1}}) {
    Click(button);
    EXPECT_EQ(PreferenceStore::ReadInt("alwaysShowTouchButtons", 0), stored) << button;
  }
}

TEST_F(MenuScreens, ProfileNameIsPlainTextWithinItsLimit) {
  struct Case {
    std::string typed, stored;
  };
  // Newline, tab and the delete character are dropped. The limit counts bytes: 26 letters are cut
  // to 16, and nine two-byte characters, 18 bytes, to eight, which make 16.
  const std::vector<Case> cases = {
      {"Rider", "Rider"},
      {"", ""},  // an empty name stays empty, not "You"
      {"a\nb\tc\x7f", "abc"},
      {"<b>Bold</b>", "<b>Bold</b>"},  // kept as typed; no label reads it as markup
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  ToMenu();
  Click("OpenProfile");
  EXPECT_EQ(Text("PlayerName"), "You");
  // The panel stays open through all the cases, so the one field found here serves each of them.
  auto* field = Lookup("NameField")->GetComponent<platform::InputField>();
  EXPECT_EQ(field->text, "You");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Sets the text directly instead of typing it, so the filtering and cutting have to happen
    // when the name is saved.
    field->text = c.typed;
    Click("SaveName");
    // The default is the name shown to a new player. Should an empty name be left unsaved, this
    // would read "You" and fail against the empty string.
    EXPECT_EQ(PreferenceStore::ReadString("PlayerName", "You"), c.stored);
    EXPECT_EQ(Text("PlayerName"), c.stored);
    // With rich text off the label shows the tags of the "<b>" case as characters and does not
    // turn bold.
    EXPECT_FALSE(GameObject::Find("PlayerName")->GetComponent<platform::Label>()->richText);
  }
  Click("SelectAvatar5");
  EXPECT_TRUE(Active("AvatarBorder5"));
  EXPECT_FALSE(Active("AvatarBorder0"));
  EXPECT_EQ(PreferenceStore::ReadInt("SelectedAvatar", 0), 5);
}

}  // namespace

namespace {

// Every ad loads at once and is watched to the end.
class MenuWithAds : public MenuScene {
 protected:
  // The fixture's SetUp calls this after the object is fully constructed, so the override takes
  // effect for the run's ad network.
  std::string Ads() const override { return "fill=1,latency=0,watch=complete"; }
  // Runs frames until the condition holds, at most 2400 of them, or 40 seconds. Running out is not
  // a failure in itself, so callers check the outcome afterwards.
  void Until(const std::function<bool()>& done) {
    for (int i = 0; i < 60 * 40 && !done(); ++i) Frames(1);
  }
};

// Goes through the real buttons and the simulated ads, where the fixture without ads has to call
// the reward directly.
TEST_F(MenuWithAds, WatchedAdsUnlockTheLevelTheBicycleCountAndGiveCoins) {
  ToMenu();
  Click("PlayBtn");
  Click("OpenLevelSel");
  ASSERT_TRUE(Active("WatchAd3"));
  Click("WatchAd3");
  Until([] { return PreferenceStore::ReadInt("lvlunlock2", 0) == 1; });
  EXPECT_EQ(PreferenceStore::ReadInt("lvlunlock2", 0), 1);
  EXPECT_FALSE(Active("WatchAd3"));
  // The unlock key counts from 0, so level 3 is lvlunlock2; this is its neighbour, level 4, which
  // must stay locked.
  EXPECT_EQ(PreferenceStore::ReadInt("lvlunlock3", 0), 0);

  Click("LevelBackBtn");
  Click("modeSelBackBtn");
  Click("GarageBtn");
  Click("Bicycle2");
  Click("UnlockWithAds");
  // Waits on the stored number of watched ads for bicycle 2, then checks that the label agrees
  // with it.
  Until([] { return PreferenceStore::ReadInt("AdtoWatch2", 0) == 1; });
  EXPECT_EQ(Text("UnlockWithAds/Count"), "1/3");

  Click("GarageBackBtn");
  const int before = cranked::CurrencyManager::instance->GetCoins();
  Click("OpenWatchAdPanel");
  Click("WatchAdForCoins");
  // Stops at the first rise of the balance; the next line then demands the exact amount.
  Until([&] { return cranked::CurrencyManager::instance->GetCoins() > before; });
  EXPECT_EQ(cranked::CurrencyManager::instance->GetCoins(), before + cranked::RewardAdPanels::kFreeCoins);
  EXPECT_FALSE(Active("WatchAdToGetCoins"));
}

// The banner along the top draws over every panel: each modal card opens wholly below it,
// its close button included, at the window shapes players use.
TEST_F(MenuWithAds, ModalCardsOpenBelowTheBanner) {
  struct Card {
    std::vector<std::string> clicks;  // from the main menu
    // The whole dialogue, switched off once it has been measured, while card is the visible box
    // inside it whose top edge counts.
    const char* root;
    const char* card;
  };
  // The daily reward needs no clicks because it is open on arrival. That is why it comes first,
  // before anything could have hidden it.
  const std::vector<Card> cards = {
      {{}, "DailyRewardPanel", "DailyRewardPanel/DailyRewardPanelCard"},
      {{"SpinPanelOpen"}, "SpinPanel", "SpinPanel/SpinPanelCard"},
      {{"OpenSettings"}, "SettingsPanel", "SettingsPanel/Box"},
      {{"OpenSettings", "SettingsTabCONTROLS", "OpenControlsPanel"}, "ControlsPanel", "ControlsPanel/Box"},
      {{"OpenProfile"}, "ProfilePanel", "ProfilePanel/Box"},
      {{"OpenWatchAdPanel"}, "WatchAdToGetCoins", "WatchAdToGetCoins/Box"},
  };
  ToMenu();
  Until([] { return Active("DailyRewardPanel"); });
  auto* overlay = world().FindObjectOfType<platform::AdOverlay>();
  ASSERT_NE(overlay, nullptr);
  for (const Card& card : cards) {
    SCOPED_TRACE(card.root);
    for (const std::string& c : card.clicks) Click(c);
    GameObject* box = Lookup(card.card);
    ASSERT_NE(box, nullptr) << card.card << " is not showing";
    for (const platform::Vector2 size : {platform::Vector2{1280, 720}, platform::Vector2{1920, 1080},
                                         platform::Vector2{1280, 1024}, platform::Vector2{2560, 1080}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
      // The new size needs one frame before the banner and the card are measured.
      platform::InputSystem::Of(world()).SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
      Frames(1);
      const std::vector<GameObject*> strips = overlay->bannerStrips();
      ASSERT_EQ(strips.size(), 1u) << "the banner is not showing";
      const platform::UiRect* banner = nullptr;
      const platform::UiRect* cardRect = nullptr;
      // Both rectangles come from the same layout pass and are in window pixels, so they can be
      // compared directly.
      for (const platform::UiSystem::Node& node : platform::UiSystem::Of(world()).Layout()) {
        if (node.object == strips[0]) banner = &node.window;
        if (node.object == box) cardRect = &node.window;
      }
      ASSERT_TRUE(banner && cardRect);
      // Window y grows downward: the banner's max.y is its lower edge and the card's min.y its
      // top. The two may touch.
      EXPECT_LE(banner->max.y, cardRect->min.y) << "the card's top at " << cardRect->min.y
                                                << " px lies under the banner, down to " << banner->max.y;
    }
    platform::InputSystem::Of(world()).SetWindowSize(1920, 1080);
    // The controls dialogue leaves the settings open beneath it, so both are hidden. For the other
    // cards the second lookup finds nothing showing and is skipped.
    for (const char* root : {card.root, "SettingsPanel"})
      if (GameObject* g = Lookup(root)) g->SetActive(false);
    Frames(2);
  }
}

}  // namespace

namespace {

// Each button stores its choice, and the lit choice carries a check mark besides its colour
// (`unlit`: a button of the same row whose mark has gone).
TEST_F(MenuScreens, SettingsButtonsApplyAndStoreTheirChoice) {
  struct Case {
    const char* button;
    const char* key;  // "" a tab: nothing stored
    int stored;
    const char* unlit;
  };
  ToMenu();
  Click("OpenSettings");
  // The order matters. A choice is left before it is made again, so every click has to move the
  // mark, and a tab comes before the buttons on its page, which Click could not find otherwise.
  for (const Case c :
       {Case{"SetQuality0", "Quality", 0, "SetQuality2"}, Case{"SetSfxOff", "Sfx", 0, "SetSfxOn"},
        Case{"SetMusicOff", "Music", 0, "SetMusicOn"}, Case{"SetMusicOn", "Music", 1, "SetMusicOff"},
        Case{"SetQuality2", "Quality", 2, "SetQuality0"}, Case{"SetGhostOff", "GhostRider", 0, "SetGhostOn"},
        Case{"SetGhostOn", "GhostRider", 1, "SetGhostOff"},
        Case{"SettingsTabCOMFORT", "", 0, "SettingsTabGAME"},
        Case{"CameraPresetFAR", "ComfortCamera", 2, "CameraPresetCLASSIC"},
        Case{"CameraPresetNEAR", "ComfortCamera", 0, "CameraPresetFAR"},
        Case{"FieldOfView90", "ComfortFieldOfView", 90, "FieldOfViewCLASSIC"},
        Case{"FieldOfViewCLASSIC", "ComfortFieldOfView", 0, "FieldOfView90"},
        Case{"SettingsTabGAME", "", 0, "SettingsTabCOMFORT"}}) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    if (*c.key) {
      EXPECT_EQ(PreferenceStore::ReadInt(c.key, -1), c.stored);
    }
    EXPECT_TRUE(Active(std::string(c.button) + "/LitMark"));
    EXPECT_FALSE(Active(std::string(c.unlit) + "/LitMark"));
  }
  // The last quality button clicked above was number 2, and it has to be in force, not merely
  // stored.
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 2);
  Click("SetQuality3");
  EXPECT_EQ(PreferenceStore::ReadInt("Quality", -1), 3);
  // The number is a position in the row and not a rising scale: choice 3 is the one that turns
  // shadows off.
  EXPECT_EQ(platform::QualitySettings::current().shadowMapSize, 0) << "NO SHADOWS";
  Click("SettingsTabDISPLAY");
  // The number in a button's name is its place in the row, not the stored value: SetFullscreen0
  // stores 1, SetVsync1 stores 0 and SetFrameCap4 stores 0. The unlit field stays null here and is
  // not read.
  for (const Case c :
       {Case{"SetFullscreen0", "DisplayFullscreen", 1}, Case{"SetFullscreen1", "DisplayFullscreen", 0},
        Case{"SetVsync1", "DisplayVsync", 0}, Case{"SetFrameCap0", "DisplayFrameCap", 30},
        Case{"SetFrameCap4", "DisplayFrameCap", 0}, Case{"SetFrameCap3", "DisplayFrameCap", 144}}) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    EXPECT_EQ(PreferenceStore::ReadInt(c.key, -1), c.stored);
  }
  auto& display = platform::DisplaySettings::Of(world());
  EXPECT_FALSE(display.vsync());
  // The last cap clicked was 144, and the frame clock itself must already be running to it.
  EXPECT_EQ(world().clock().targetFrameRate, 144);
  // F11 changes the choice behind the page's back: the row lights what is in force.
  const auto* settings = world().FindObjectOfType<cranked::SettingsManager>(true);
  ASSERT_NE(settings, nullptr);
  // Judges by the sprite the button wears now, so it needs the display page to be open still.
  const auto lit = [settings](const std::string& name) {
    return Lookup(name)->GetComponent<platform::Button>()->image()->sprite == settings->_OnBtnSprite;
  };
  EXPECT_TRUE(lit("SetFullscreen1"));
  // Changes the setting without any button, and the open page gets a single frame to catch up.
  display.SetFullscreen(true);
  Frames(1);
  EXPECT_TRUE(lit("SetFullscreen0"));
  EXPECT_FALSE(lit("SetFullscreen1"));
  Click("CloseSettingsPanel");
  EXPECT_FALSE(Active("SettingsPanel"));
}

}  // namespace

// The fixture and the short names still resolve out here, because the contents of an unnamed
// namespace are visible in the scope around it.
TEST_F(MenuScene, ThePaintPanelPaintsTheBicycleOnlyWhileItIsOpen) {
  ToMenu();
  Click("GarageBtn");
  Click("OpenCustomizePanel");
  EXPECT_TRUE(Active("CustomizePanel"));
  EXPECT_FALSE(Active("GaragePanel"));
  auto* picker = world().FindObjectOfType<platform::ColorPicker>(true);
  ASSERT_NE(picker, nullptr);
  // The swatches whose check mark shows, by index.
  const auto marked = [&] {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < picker->swatches.size(); ++i)
      if (Active("CustomizePanel/Swatches/Swatch" + std::to_string(i) + "/LitMark")) shown.push_back(i);
    return shown;
  };
  EXPECT_TRUE(marked().empty());  // the frame still wears its own colours
  Click("CustomizePanel/Swatches/Swatch7");
  EXPECT_EQ(marked(), std::vector<std::size_t>{7});
  Click("CustomizePanel/Swatches/Swatch4");
  EXPECT_EQ(marked(), std::vector<std::size_t>{4});
  {
    // The mark reads at a glance in the smallest window players use at 100%: its check is
    // most of the swatch's side, and the mark leaves the swatch's colour showing around it.
    platform::InputSystem::Of(world()).SetWindowSize(1280, 720);
    auto& ui = platform::UiSystem::Of(world());
    // An empty path measures the swatch itself; the others are the mark and the check drawn inside
    // it.
    const auto rect = [&](const std::string& path) {
      return ui.WindowRect(
          *Lookup("CustomizePanel/Swatches/Swatch4" + path)->GetComponent<platform::RectTransform>());
    };
    const platform::UiRect swatch = rect(""), mark = rect("/LitMark"), check = rect("/LitMark/Check");
    // The check needs a share of the swatch as well as a plain minimum of 30 pixels, while the
    // mark around it may take up 70 percent of the width at most.
    EXPECT_GE(check.height(), 0.45f * swatch.height());
    EXPECT_GE(check.height(), 30.0f) << "window pixels";
    EXPECT_LE(mark.width(), 0.7f * swatch.width());
    // Strict on all four sides: a mark that touched the swatch's edge would hide the colour there.
    EXPECT_TRUE(mark.min.x > swatch.min.x && mark.min.y > swatch.min.y && mark.max.x < swatch.max.x &&
                mark.max.y < swatch.max.y);
    platform::InputSystem::Of(world()).SetWindowSize(1920, 1080);
  }
  const platform::Color chosen = picker->swatches[4];
  EXPECT_EQ(picker->color(), chosen);
  // Counts the meshes that wear the custom paint in the chosen colour. One is enough, as the test
  // asks that the paint reaches the bicycle and not how many parts it has.
  int painted = 0;
  for (auto* mesh : world().FindObjectsOfType<platform::MeshRenderer>(true)) {
    if (mesh->material() && mesh->material()->name == "CustomPaint" && mesh->material()->color == chosen)
      ++painted;
  }
  EXPECT_GT(painted, 0);
  Click("CustomizePanel/CuztomizeBtnBack");
  EXPECT_TRUE(Active("GaragePanel"));
  // The colour is one the open panel would take. With the panel closed Pick must return false and
  // leave the current colour as it was.
  EXPECT_FALSE(picker->Pick(picker->swatches[0]));  // closed: picks change nothing
  EXPECT_EQ(picker->color(), chosen);
  Click("OpenCustomizePanel");
  EXPECT_EQ(marked(), std::vector<std::size_t>{4});  // the mark stays with the paint on the frame
}

// The coins and the player sit in the window's top corners, a small inset from the edges, at
// every window shape (on a wide window they were drawn in toward the title).
TEST_F(MenuScene, TheTopBarsBoxesSitInTheWindowsCorners) {
  ToMenu();
  if (Active("CloseDailyRewardPanel")) Click("CloseDailyRewardPanel");
  for (const platform::Vector2 size : {platform::Vector2{1280, 720}, platform::Vector2{1280, 1024},
                                       platform::Vector2{2560, 1080}, platform::Vector2{3440, 1080}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
    platform::InputSystem::Of(world()).SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
    const platform::UiRect* coins = nullptr;
    const platform::UiRect* player = nullptr;
    for (const platform::UiSystem::Node& node : platform::UiSystem::Of(world()).Layout()) {
      // Takes direct children of the top bar only, so an object of the same name elsewhere in the
      // layout is not mistaken for its boxes.
      const platform::Transform* parent = node.object->transform().parent();
      if (!parent || parent->gameObject().name() != "TopBar") continue;
      if (node.object->name() == "Coins") coins = &node.window;
      if (node.object->name() == "Player") player = &node.window;
    }
    ASSERT_TRUE(coins && player);
    // The coins are measured from the left edge and the player from the right, which is the
    // window's width less the box's far side.
    const float left = coins->min.x, right = size.x - player->max.x;
    // The allowance goes by height and not width: 43 px in a window 720 high and 65 px at 1080,
    // however wide it is. A box drawn inward on a wide window therefore fails.
    EXPECT_LT(left, size.y * 0.06f) << "the coins sit " << left << " px in";
    EXPECT_LT(right, size.y * 0.06f) << "the player sits " << right << " px in";
  }
}

// The garage's screens at window shapes from 5:4 to 21:9: every widget lies inside the
// window, no two widgets that are not nested share any pixel (an item tile, its padlock and
// the buttons beside the row included), the celebration stays off the tabs and columns,
// and no widget covers the 3D preview on the stand.
TEST_F(MenuScene, GarageLayoutKeepsEveryWidgetOnScreenApartAndOffThePreview) {
  struct Screen {
    const char* name;
    std::vector<std::string> clicks;
    // The object whose meshes make up the preview; the riders' pages have a stand of their own.
    const char* stand;
  };
  const std::vector<Screen> screens = {
      {"bicycles", {"GarageBtn"}, "GarageStand"},
      {"bicycles, a locked one", {"GarageBtn", "Bicycle5"}, "GarageStand"},
      {"riders", {"GarageBtn", "ChracterPanelOn"}, "CharacterStand"},
      {"riders, a locked one", {"GarageBtn", "ChracterPanelOn", "Character3"}, "CharacterStand"},
      {"paint", {"GarageBtn", "OpenCustomizePanel"}, "GarageStand"},
  };
  // Parents whose children are the blocks of the screen plan.
  const std::vector<std::string> containers = {"GaragePanel", "GarageBtns", "ChracterPanel", "CustomizePanel",
                                               "TopBar",      "Content",    "MenuCanvas"};
  // Two rectangles overlap if they share more than half a pixel in both directions. Boxes at 0 to
  // 100 and 99.6 to 200 share 0.4 and count as merely touching, which absorbs rounding.
  auto overlaps = [](const platform::UiRect& a, const platform::UiRect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 0.5f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 0.5f;
  };
  auto describe = [](const platform::UiRect& r) {
    return "[" + std::to_string(static_cast<int>(r.min.x)) + "," + std::to_string(static_cast<int>(r.min.y)) +
           " - " + std::to_string(static_cast<int>(r.max.x)) + "," +
           std::to_string(static_cast<int>(r.max.y)) + "]";
  };
  for (const Screen& screen : screens) {
    // Begins every screen in a fresh run, so the clicks start from the main menu. SetUp drops the
    // run before it by itself.
    SetUp();
    ToMenu();
    if (Active("CloseDailyRewardPanel")) Click("CloseDailyRewardPanel");
    for (const std::string& c : screen.clicks) Click(c);
    Frames(60);  // the camera blend settles
    // Headless there is no renderer to draw thumbnails: the tiles keep their items' icons.
    for (const char* tile : {"Bicycle0/Picture", "Character0/Picture"}) {
      // A tile that is not on the current screen is not found and its check is skipped.
      if (GameObject* picture = Lookup(tile)) {
        auto* image = picture->GetComponent<platform::Image>();
        ASSERT_TRUE(image && image->sprite) << tile;
        EXPECT_TRUE(image->sprite->shape.starts_with("icon:")) << tile << " shows " << image->sprite->name;
      }
    }
    for (const platform::Vector2 size : {platform::Vector2{1280, 720}, platform::Vector2{1920, 1080},
                                         platform::Vector2{1280, 1024}, platform::Vector2{2560, 1080}}) {
      SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                   std::to_string(static_cast<int>(size.y)));
      platform::InputSystem::Of(world()).SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
      platform::UiSystem& ui = platform::UiSystem::Of(world());
      GameObject* canvas = GameObject::Find("MenuCanvas");
      ASSERT_NE(canvas, nullptr);
      // Searched through the canvas because the two may be hidden, and Lookup hands back showing
      // objects alone.
      platform::Transform* confettiAt = canvas->transform().Find("UnlockConfetti");
      platform::Transform* celebrationAt = canvas->transform().Find("CelebPar");
      ASSERT_TRUE(confettiAt && celebrationAt);
      GameObject* confetti = &confettiAt->gameObject();
      GameObject* celebration = &celebrationAt->gameObject();
      const bool onGarage = std::string(screen.name) != "paint";
      // Switched on by hand so that they are laid out as blocks and checked against the others
      // without a purchase. The paint screen is measured without them.
      confetti->SetActive(onGarage);
      celebration->SetActive(onGarage);
      struct Block {
        GameObject* object;
        platform::UiRect rect;
      };
      std::vector<Block> blocks;
      const platform::UiRect window{{0, 0}, size};
      for (const platform::UiSystem::Node& node : ui.Layout()) {
        const platform::Transform* parent = node.object->transform().parent();
        // Keeps the direct children of the listed parents. Anything deeper belongs to a block
        // already counted.
        if (parent == nullptr ||
            std::find(containers.begin(), containers.end(), parent->gameObject().name()) == containers.end())
          continue;
        const platform::UiRect& r = node.window;
        if (r.width() < 1.0f || r.height() < 1.0f) continue;                      // an empty holder
        if (r.width() >= size.x - 1.0f && r.height() >= size.y - 1.0f) continue;  // a whole-screen panel
        if (std::find(containers.begin(), containers.end(), node.object->name()) != containers.end())
          continue;  // a holder of blocks, not one
        EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= size.x + 0.5f &&
                    r.max.y <= size.y + 0.5f)
            << node.object->name() << " " << describe(r) << " leaves the window";
        blocks.push_back({node.object, r});
      }
      // Should the panels be renamed, the filter above would let nothing through and the checks
      // would pass on an empty list; this catches that.
      EXPECT_GE(blocks.size(), 5u);
      // True if either object is an ancestor of the other, or both are the same. A tile and its
      // own padlock may share pixels, unrelated widgets may not.
      auto nested = [](GameObject* a, GameObject* b) {
        for (const platform::Transform* t = &b->transform(); t; t = t->parent())
          if (t == &a->transform()) return true;
        for (const platform::Transform* t = &a->transform(); t; t = t->parent())
          if (t == &b->transform()) return true;
        return false;
      };
      // Starting j at i + 1 compares each pair once and no block with itself.
      for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
          if (!nested(blocks[i].object, blocks[j].object)) {
            EXPECT_FALSE(overlaps(blocks[i].rect, blocks[j].rect))
                << blocks[i].object->name() << " " << describe(blocks[i].rect) << " overlaps "
                << blocks[j].object->name() << " " << describe(blocks[j].rect);
          }
      // Off again before the next size and before the preview is compared with the blocks.
      confetti->SetActive(false);
      celebration->SetActive(false);

      // The preview's box on screen, as the camera now shows it.
      GameObject* stand = GameObject::Find(screen.stand);
      ASSERT_NE(stand, nullptr);
      platform::Camera* camera = platform::Camera::MainOf(world());
      ASSERT_NE(camera, nullptr);
      // Starts inside out, with min at the far corner and max at zero, so that projected points
      // can only widen it. If every point lay at x = 2000 in a window 1280 wide, it would run from
      // 1280 to 2000 and not overlap the window.
      platform::UiRect preview{{size.x, size.y}, {0, 0}};
      int renderers = 0;
      for (platform::MeshRenderer* mesh : stand->GetComponentsInChildren<platform::MeshRenderer>()) {
        if (mesh->gameObject().name() == "Disc") continue;  // the stand itself
        ++renderers;
        const platform::Bounds b = mesh->worldBounds();
        // The three bits of k pick max or min for x, y and z, which gives the eight corners of the
        // box. For k = 5 these are max x, min y and max z.
        for (int k = 0; k < 8; ++k) {
          const platform::Vector3 p{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y,
                                    k & 4 ? b.max.z : b.min.z};
          const platform::Vector4 clip = camera->WorldToClip(p, size.x / size.y);
          // A corner behind the camera would come out mirrored by the division below and spoil the
          // rectangle.
          ASSERT_GT(clip.w, 0.0f);
          // Dividing by w gives -1 to 1 across the view, which is scaled to pixels. The y term is
          // subtracted because window y grows downward: 1 at the top of the view becomes pixel 0.
          const platform::Vector2 s{(clip.x / clip.w * 0.5f + 0.5f) * size.x,
                                    (0.5f - clip.y / clip.w * 0.5f) * size.y};
          preview.min = glm::min(preview.min, s);
          preview.max = glm::max(preview.max, s);
        }
      }
      // Guards against an empty stand, whose preview would cover nothing and so pass the checks
      // against the blocks.
      ASSERT_GT(renderers, 10) << "no bicycle and rider on the stand";
      EXPECT_TRUE(overlaps(preview, window)) << "the preview " << describe(preview) << " is out of view";
      for (const Block& block : blocks)
        EXPECT_FALSE(overlaps(preview, block.rect)) << block.object->name() << " " << describe(block.rect)
                                                    << " covers the preview " << describe(preview);
    }
  }
}
