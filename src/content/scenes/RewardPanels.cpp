#include "content/scenes/RewardPanels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/RewardedAdManager.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/RewardData.h"
#include "content/ui/UiBuilder.h"
#include "content/ui/Widgets.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "player/CurrencyUi.h"
#include "rewards/DailyReward.h"
#include "rewards/RewardBox.h"
#include "rewards/RewardUiUpdater.h"
#include "rewards/SpinWheel.h"
#include "rewards/SpinWheelArrow.h"

namespace cranked {

namespace {

using namespace ui;
using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vector2;

using platform::kPi;

// The wheel, in reference pixels: the coloured disc, the ring of pegs on its rim (one on
// each border between two sectors) and where the pointer's trigger sits on that ring.
constexpr float kWheelDiameter = 720.0f;
constexpr float kPegRing = 332.0f;   // radius of the pegs' centres
constexpr float kPegRadius = 14.0f;  // also the trigger's shape radius on the pegs
// The pointer's trigger is wide along the rim so a peg moving ~60 px per physics step at
// the fastest part of a spin still overlaps it in at least one step: 2 x (44 + 14) > 60.
constexpr float kArrowTriggerRadius = 44.0f;

// The pegs and the hub star: a warm white that reads on the gold and on every wedge.
constexpr Color kPegCream = Color::Hex(0xFFF4D6);

// A direction on the wheel from its angle in degrees, counter-clockwise from straight up.
Vector2 FromUp(float degrees) {
  const float a = degrees * kPi / 180.0f;
  return {-std::sin(a), std::cos(a)};
}

struct SpinParts {
  GameObject* panel = nullptr;
  SpinManager* manager = nullptr;
};

// The wheel's prize sectors on the turning disc: a wedge in the sector's colour, the
// prize's picture on a light badge and its label near the rim, one per prize.
void WheelSectors(GameObject& wheelObject, const PrizeTable& table, SpinWheel& wheel) {
  const std::size_t count = table.prizes.size();
  const float sector = count ? 360.0f / static_cast<float>(count) : 360.0f;
  for (std::size_t i = 0; i < count; ++i) {
    // Sector i sits at -i x sector degrees, so a wheel turned by +i x sector brings it
    // under the pointer at the top.
    const float at = -static_cast<float>(i) * sector;
    GameObject& s = Stretch("Sector" + std::to_string(i), &wheelObject.transform());
    s.transform().SetLocalRotation(platform::rot(0.0f, 0.0f, at));
    // A radial fill runs clockwise from 12 o'clock; turned back by half a sector it is
    // centred on the sector's axis.
    GameObject& wedge = Stretch("Wedge", &s.transform());
    wedge.transform().SetLocalRotation(platform::rot(0.0f, 0.0f, sector * 0.5f));
    platform::Image& w = AddImage(wedge, table.sectorColors[i], "circle");
    w.fillMethod = platform::Image::FillMethod::Radial360;
    w.SetFillAmount(1.0f / static_cast<float>(count));
    w.raycastTarget = false;
    // The prize picture sits on a light badge so it reads on any wedge colour.
    GameObject& badge = Node("Badge", &s.transform(), {0.5f, 0.5f}, {0, 178}, {112, 112});
    AddImage(badge, Color::Hex(0xFFF8E8), "circle").raycastTarget = false;
    auto& badgeLine = badge.AddComponent<platform::Outline>();
    badgeLine.color = Color::Hex(0x000000, 0.25f);
    badgeLine.distance = {3.0f, 3.0f};
    GameObject& icon = Node("Picture", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {78, 78});
    platform::Image& picture = icon.AddComponent<platform::Image>();
    picture.raycastTarget = false;
    GameObject& text = Node("Label", &s.transform(), {0.5f, 0.5f}, {0, 262}, {220, 48});
    platform::Label& label = OutlinedLabel(text, "", 30.0f, Color::White(), true);
    wheel._rewardSprites.push_back(&picture);
    wheel._rewardTexts.push_back(&label);
  }
}

// The borders between the sectors: thin dark spokes, and on the rim the gold pegs whose
// colliders tick the pointer.
void WheelBorders(GameObject& wheelObject, std::size_t count) {
  const float sector = count ? 360.0f / static_cast<float>(count) : 360.0f;
  for (std::size_t i = 0; i < count; ++i) {
    GameObject& spoke = Stretch("Spoke" + std::to_string(i), &wheelObject.transform());
    spoke.transform().SetLocalRotation(
        platform::rot(0.0f, 0.0f, -static_cast<float>(i) * sector + sector * 0.5f));
    GameObject& line = Node("Line", &spoke.transform(), {0.5f, 0.5f}, {0, kWheelDiameter * 0.25f},
                            {4, kWheelDiameter * 0.5f});
    AddImage(line, palette::WithAlpha(palette::kNavySolid, 0.55f)).raycastTarget = false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const float at = -static_cast<float>(i) * sector + sector * 0.5f;
    const Vector2 p = FromUp(at) * kPegRing;
    GameObject& peg = Node("Peg" + std::to_string(i), &wheelObject.transform(), {0.5f, 0.5f}, p,
                           {kPegRadius * 2, kPegRadius * 2});
    AddImage(peg, kPegCream, "circle").raycastTarget = false;
    peg.AddComponent<platform::Outline>().color = Color::Hex(0x7A4B00);
    peg.SetTag("SpinSound");
    // The collider reads the Transform: the peg turns with the wheel's Transform.
    peg.transform().SetLocalPosition({p.x, p.y, 0.0f});
    auto& c = peg.AddComponent<platform::Collider2D>();
    c.radius = kPegRadius;
    c.isTrigger = true;
  }
}

// The hub and the pointer at 12 o'clock, over the disc on `rim` (they stay put while the
// disc turns): a red "play" triangle turned to point down at the wheel, with its trigger on
// the peg ring.
void WheelHubAndPointer(GameObject& rim, GameObject& wheelObject) {
  GameObject& hub = Node("WheelHub", &rim.transform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
  AddImage(hub, palette::kGold, "circle");
  hub.AddComponent<platform::Outline>().color = palette::kNavySolid;
  GameObject& hubStar = Node("Icon", &hub.transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
  AddImage(hubStar, Color::White()).sprite = platform::Sprites::Icon("star", kPegCream);

  GameObject& arrow =
      Node("SpinArrow", &rim.transform(), {0.5f, 0.5f}, {0, kWheelDiameter * 0.5f + 8}, {96, 96});
  arrow.transform().SetLocalRotation(platform::rot(0.0f, 0.0f, -90.0f));
  platform::Image& tri = AddImage(arrow, palette::kRed);
  tri.sprite = platform::Sprites::Icon("play");
  tri.raycastTarget = false;
  arrow.AddComponent<platform::Outline>().color = Color::White();
  arrow.AddComponent<SpinWheelArrow>();
  arrow.transform().SetPosition(wheelObject.transform().TransformPoint({0.0f, kPegRing, 0.0f}));
  auto& trigger = arrow.AddComponent<platform::Collider2D>();
  trigger.radius = kArrowTriggerRadius;
  trigger.isTrigger = true;
}

// The wheel on the card's left: a gold rim and a dark ring, the turning disc with its
// sectors, spokes and pegs, then the hub and the pointer on top.
SpinWheel& BuildWheel(GameObject& card, const PrizeTable& table) {
  const Vector2 center{-330, -40};
  GameObject& rim =
      Node("WheelRim", &card.transform(), {0.5f, 0.5f}, center, {kWheelDiameter + 56, kWheelDiameter + 56});
  AddImage(rim, palette::kGold, "circle");
  GameObject& ring =
      Node("WheelRing", &rim.transform(), {0.5f, 0.5f}, {0, 0}, {kWheelDiameter + 24, kWheelDiameter + 24});
  AddImage(ring, palette::kNavySolid, "circle");

  GameObject& wheelObject =
      Node("Wheel", &rim.transform(), {0.5f, 0.5f}, {0, 0}, {kWheelDiameter, kWheelDiameter});
  SpinWheel& wheel = wheelObject.AddComponent<SpinWheel>();
  wheel.prize = table.prizes;
  wheel.animationCurves = table.curves;
  WheelSectors(wheelObject, table, wheel);
  WheelBorders(wheelObject, table.prizes.size());
  WheelHubAndPointer(rim, wheelObject);
  return wheel;
}

// When the free spin comes round again, in words: "every day", "every 3 days", "every 6
// hours".
std::string FreeSpinPeriod(float periodMs) {
  const int periodHours = static_cast<int>(std::lround(periodMs / 3600000.0f));
  return periodHours == 24 ? "every day"
         : periodHours > 0 && periodHours % 24 == 0
             ? "every " + std::to_string(periodHours / 24) + " days"
             : "every " + std::to_string(std::max(periodHours, 1)) + " hours";
}

// The controls on the card's right: the free spin's countdown, the free, paid and ad spins
// (one shows at a time), the "not enough coins" note and the rule under them.
void BuildSpinControls(GameObject& card, const PrizeTable& table, SpinManager& manager) {
  Transform& side = Node("SpinControls", &card.transform(), {0.5f, 0.5f}, {420, -40}, {600, 760}).transform();
  GameObject& timer = Node("FreeSpinTimer", &side, {0.5f, 1.0f}, {0, -100}, {520, 150});
  AddPanel(timer, palette::kNavySolid, 18.0f).shadow = false;
  GameObject& caption = Node("NextFreeSpinCaption", &timer.transform(), {0.5f, 1.0f}, {0, -34}, {500, 40});
  AddLabel(caption, "NEXT FREE SPIN", 26.0f, palette::kGrey, true);
  GameObject& time = Node("timeText", &timer.transform(), {0.5f, 0.0f}, {0, 48}, {500, 70});
  manager.timeText = &OutlinedLabel(time, "00:00:00", 52.0f, palette::kGold, true);

  platform::Ref<SpinManager> m = &manager;
  platform::Button& free = CardButton("UseFreeSpin", side, {0.5f, 0.5f}, {0, 60}, {520, 130},
                                      palette::kOrange, "FREE SPIN", "star", 48.0f);
  free.primary = true;
  free.AddListener([m] {
    if (m) m->UseFreeSpin();
  });
  GameObject& freeObject = free.gameObject();
  freeObject.AddComponent<platform::SpriteAnimator>().amplitude = 0.05f;
  manager.FreeSpinBtn = &freeObject;

  platform::Button& paid =
      CardButton("UsePaidSpin", side, {0.5f, 0.5f}, {0, 60}, {520, 130}, palette::kOrange,
                 "SPIN   " + std::to_string(SpinWheel::kSpinPrice), "coin", 48.0f);
  paid.primary = true;
  paid.AddListener([m] {
    if (m) m->UsePaidSpin();
  });
  manager.SpinBtn = &paid.gameObject();
  paid.gameObject().SetActive(false);

  platform::Button& ad = CardButton("WatchAdForSpin", side, {0.5f, 0.5f}, {0, -100}, {520, 110},
                                    palette::kTeal, "WATCH AD: FREE SPIN", "play", 34.0f);
  ad.AddListener([] {
    if (RewardedAdManager::instance) {
      RewardedAdManager::instance->ShowRewardedAd(6);
    } else {
      platform::Log::Warning("no rewarded-ad manager in this scene; the watch-ad spin is not offered");
    }
  });
  manager.AdSpinBtn = &ad.gameObject();
  ad.gameObject().SetActive(false);

  GameObject& broke = Node("NotEnoughCoins", &side, {0.5f, 0.5f}, {0, -225}, {520, 80});
  AddPanel(broke, palette::kRed, 16.0f);
  OutlinedLabel(Stretch("Text", &broke.transform()), "NOT ENOUGH COINS", 34.0f, Color::White(), true);
  broke.SetActive(false);
  manager._notEnoughCoins = &broke;

  GameObject& odds = Node("SpinHint", &side, {0.5f, 0.0f}, {0, 40}, {560, 90});
  AddLabel(odds,
           "One free spin " + FreeSpinPeriod(table.freeSpinPeriodMs) + ". Extra spins cost " +
               std::to_string(SpinWheel::kSpinPrice) + " coins.",
           24.0f, palette::kGrey)
      .wrap = true;
}

// The balance the paid spin draws on, at the card's top left.
void BuildSpinWallet(GameObject& card) {
  GameObject& wallet = Node("Wallet", &card.transform(), {0.0f, 1.0f}, {40, -70}, {300, 64});
  wallet.GetComponent<platform::RectTransform>()->pivot = {0.0f, 0.5f};
  AddPanel(wallet, palette::kNavySolid, 32.0f).shadow = false;
  GameObject& walletIcon = Node("Icon", &wallet.transform(), {0.0f, 0.5f}, {34, 0}, {48, 48});
  AddImage(walletIcon, Color::White()).sprite = IconSprite("coin");
  GameObject& walletText = Node("CoinsText", &wallet.transform(), {0.0f, 0.5f}, {70, 0}, {220, 56});
  walletText.GetComponent<platform::RectTransform>()->pivot = {0.0f, 0.5f};
  platform::Label& coins = OutlinedLabel(walletText, "0", 36.0f, palette::kGold, true);
  coins.alignment = platform::Label::Align::Left;
  wallet.AddComponent<CurrencyUi>()._coinsText = &coins;
}

// The prize panel, over the whole card until its OK is pressed; the wheel fills it in.
void BuildPrizePanel(GameObject& card, SpinWheel& wheel) {
  GameObject& prize = Stretch("rewardPanel", &card.transform());
  AddPanel(prize, palette::WithAlpha(palette::kDim, 0.80f), 24.0f).shadow = false;
  GameObject& prizeCard = Node("PrizeCard", &prize.transform(), {0.5f, 0.5f}, {0, 0}, {720, 600});
  ModalCard(prizeCard);
  CardTitle(prizeCard, "YOU WON!", -70);
  GameObject& glow = Node("Glow", &prizeCard.transform(), {0.5f, 0.5f}, {0, 55}, {220, 220});
  AddImage(glow, palette::WithAlpha(palette::kGold, 0.22f), "circle").raycastTarget = false;
  GameObject& prizePicture = Node("PrizePicture", &prizeCard.transform(), {0.5f, 0.5f}, {0, 55}, {150, 150});
  platform::Image& prizeImage = prizePicture.AddComponent<platform::Image>();
  GameObject& prizeText = Node("PrizeText", &prizeCard.transform(), {0.5f, 0.5f}, {0, -95}, {680, 70});
  platform::Label& prizeLabel = OutlinedLabel(prizeText, "", 52.0f, palette::kGold, true);
  auto& updater = prize.AddComponent<RewardUiUpdater>();
  updater.PrizeImg = &prizeImage;
  updater.PrizeTxt = &prizeLabel;
  platform::Ref<GameObject> prizeRef = &prize;
  platform::Button& prizeOk =
      CardButton("OK", prizeCard.transform(), {0.5f, 0.0f}, {0, 75}, {280, 96}, palette::kOrange, "OK");
  prizeOk.cancel = prizeOk.primary = true;
  prizeOk.AddListener([prizeRef] {
    if (prizeRef) prizeRef->SetActive(false);
  });
  prize.SetActive(false);
  wheel.rewardPanel = &prize;
  wheel.rewardPanelsprite = &prizeImage;
  wheel.rewardPaneltext = &prizeLabel;
}

// The lucky spin: the wheel, its controls, the wallet and the prize panel on a modal card,
// with the free spin's timer beside it. Without a prize table the card says so and offers
// only its close button.
SpinParts BuildSpinPanel(Transform& canvas, platform::Label* spinNowLabel,
                         platform::SpriteAnimator* spinNowPulse) {
  SpinParts parts;
  GameObject* card = nullptr;
  GameObject& panel = CardModal("SpinPanel", canvas, {1560, 900}, card);
  parts.panel = &panel;
  CardTitle(*card, "LUCKY SPIN", -70);

  // The timer lives beside the panel so it keeps the menu's label current while closed.
  GameObject& managerObject = GameObject::Create("SpinManager", &canvas);
  SpinManager& manager = managerObject.AddComponent<SpinManager>();
  parts.manager = &manager;
  manager._spinPanel = &panel;
  manager.MainTimeTxt = spinNowLabel;
  manager.TimeAnimator = spinNowPulse;

  PrizeTable table;
  bool loaded = true;
  try {
    table = LoadPrizeTable(DataFile("prizes.json"));
  } catch (const DataError& e) {
    platform::Log::Warning(std::string("the spin wheel is unavailable: ") + e.what());
    loaded = false;
  }
  CornerCloseButton("CloseSpinPanel", *card).AddListener([m = platform::Ref<SpinManager>(&manager)] {
    if (m) m->CloseSpinPanel();
  });
  if (!loaded) {
    CardNotice(*card, "The prize wheel could not be loaded. Please reinstall the game.");
    managerObject.SetActive(false);
    parts.manager = nullptr;
    panel.SetActive(false);
    return parts;
  }
  manager.TimeToOpen = table.freeSpinPeriodMs;
  SpinWheel& wheel = BuildWheel(*card, table);
  manager._spinWheel = &wheel;
  BuildSpinControls(*card, table, manager);
  BuildSpinWallet(*card);
  BuildPrizePanel(*card, wheel);
  panel.SetActive(false);
  return parts;
}

struct DailyParts {
  GameObject* panel = nullptr;
  DailyRewardManager* manager = nullptr;
};

DailyParts BuildDailyPanel(Transform& canvas, SpinManager* spin) {
  DailyParts parts;
  GameObject* card = nullptr;
  GameObject& panel = CardModal("DailyRewardPanel", canvas, {1700, 760}, card);
  parts.panel = &panel;
  CardTitle(*card, "DAILY REWARDS", -70);
  GameObject& sub = Node("Subtitle", &card->transform(), {0.5f, 1.0f}, {0, -140}, {1400, 44});
  AddLabel(sub, "Come back every day: the rewards grow for seven days in a row.", 28.0f, palette::kGrey);
  platform::Ref<GameObject> panelRef = &panel;
  CornerCloseButton("CloseDailyRewardPanel", *card).AddListener([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });

  std::vector<DayReward> days;
  try {
    days = LoadDailyRewards(DataFile("daily-rewards.json"));
  } catch (const DataError& e) {
    platform::Log::Warning(std::string("the daily rewards are unavailable: ") + e.what());
    CardNotice(*card, "The daily rewards could not be loaded. Please reinstall the game.");
    panel.SetActive(false);
    return parts;
  }

  DailyRewardManager& manager = panel.AddComponent<DailyRewardManager>();
  parts.manager = &manager;
  constexpr float kTileW = 208.0f, kTileH = 300.0f, kGap = 18.0f;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const float x = (static_cast<float>(i) - 3.0f) * (kTileW + kGap);
    const bool last = i + 1 == days.size();
    GameObject& t =
        Node("Day" + std::to_string(i + 1), &card->transform(), {0.5f, 0.5f}, {x, 10}, {kTileW, kTileH});
    AddPanel(t, last ? Color::Hex(0x2A2350) : palette::kTile, 16.0f);
    t.AddComponent<platform::Outline>();
    auto& tile = t.AddComponent<DailyReward>();
    tile.id = static_cast<std::int32_t>(i);
    tile.rewardCount = days[i].coins;
    tile._rewardtype = days[i].type;

    // The claimable day's glow sits under the tile's contents.
    GameObject& hint = Stretch("hint", &t.transform());
    auto* hr = hint.GetComponent<platform::RectTransform>();
    hr->sizeDelta = {14, 14};
    AddPanel(hint, palette::WithAlpha(palette::kGold, 0.16f), 22.0f).shadow = false;
    auto& hintLine = hint.AddComponent<platform::Outline>();
    hintLine.color = palette::kGold;
    hintLine.distance = {5.0f, 5.0f};
    // A gold star on the top edge marks the day the next claim pays.
    GameObject& star = Node("Star", &hint.transform(), {0.5f, 1.0f}, {0, 0}, {56, 56});
    AddImage(star, palette::kGold, "circle").raycastTarget = false;
    star.AddComponent<platform::Outline>().color = palette::kNavySolid;
    GameObject& starIcon = Node("Icon", &star.transform(), {0.5f, 0.5f}, {0, 0}, {36, 36});
    AddImage(starIcon, Color::White()).sprite = platform::Sprites::Icon("star");
    tile.hint = &hint;

    GameObject& day = Node("dayText", &t.transform(), {0.5f, 1.0f}, {0, -52}, {kTileW, 44});
    tile.dayText = &OutlinedLabel(day, "DAY " + std::to_string(i + 1), 30.0f, Color::White(), true);
    const bool gem = days[i].type == DailyReward::RewardType::Gem;
    GameObject& icon =
        Node("Icon", &t.transform(), {0.5f, 0.5f}, {0, 8}, {last ? 118.0f : 100.0f, last ? 118.0f : 100.0f});
    AddImage(icon, Color::White()).sprite = IconSprite(gem ? "gem" : "coin");
    GameObject& amount = Node("rewardText", &t.transform(), {0.5f, 0.0f}, {0, 46}, {kTileW, 50});
    tile.rewardText =
        &OutlinedLabel(amount, "+" + std::to_string(days[i].coins), 36.0f, palette::kGold, true);

    GameObject& lock = Stretch("xlock", &t.transform());
    AddPanel(lock, palette::WithAlpha(palette::kDim, 0.55f), 16.0f).shadow = false;
    GameObject& lockIcon = Node("Icon", &lock.transform(), {0.5f, 0.5f}, {0, 8}, {64, 64});
    AddImage(lockIcon, Color::White()).sprite = platform::Sprites::Icon("lock", palette::kRed);
    tile.xlock = &lock;

    GameObject& tick = Stretch("tickmark", &t.transform());
    AddPanel(tick, palette::WithAlpha(palette::kDim, 0.45f), 16.0f).shadow = false;
    GameObject& tickDisc = Node("Disc", &tick.transform(), {0.5f, 0.5f}, {0, 8}, {96, 96});
    AddImage(tickDisc, palette::kGreen, "circle");
    GameObject& tickIcon = Node("Icon", &tickDisc.transform(), {0.5f, 0.5f}, {0, 0}, {58, 58});
    AddImage(tickIcon, Color::White()).sprite = platform::Sprites::Icon("check");
    tile.tickmark = &tick;
    lock.SetActive(false);
    tick.SetActive(false);
    hint.SetActive(false);
    manager._dailyRewards.push_back(&tile);
  }

  platform::Ref<DailyRewardManager> m = &manager;
  platform::Button& claim = CardButton("Claim", card->transform(), {0.5f, 0.0f}, {0, 110}, {420, 110},
                                       palette::kOrange, "CLAIM", "", 52.0f);
  claim.primary = true;
  claim.AddListener([m] {
    if (m) m->Claim();
  });
  claim.gameObject().AddComponent<platform::SpriteAnimator>().amplitude = 0.05f;
  manager.ClaimBtn = &claim.gameObject();

  GameObject& wait = Node("reaminigTime", &card->transform(), {0.5f, 0.0f}, {0, 110}, {720, 110});
  AddPanel(wait, palette::kNavySolid, 18.0f).shadow = false;
  GameObject& waitCaption = Node("Caption", &wait.transform(), {0.5f, 1.0f}, {0, -26}, {700, 34});
  AddLabel(waitCaption, "NEXT REWARD IN", 24.0f, palette::kGrey, true);
  GameObject& waitTime = Node("TimeRemainingText", &wait.transform(), {0.5f, 0.0f}, {0, 34}, {700, 56});
  manager.TimeRemainingText = &OutlinedLabel(waitTime, "", 44.0f, palette::kGold, true);
  wait.SetActive(false);
  manager.reaminigTime = &wait;

  if (spin) {
    platform::Ref<SpinManager> s = spin;
    CardButton("OpenSpinPanel", card->transform(), {1.0f, 0.0f}, {-190, 110}, {300, 96}, palette::kTeal,
               "SPIN", "wheel", 40.0f)
        .AddListener([s, panelRef] {
          if (panelRef) panelRef->SetActive(false);
          if (s) s->OpenSpinPanel();
        });
  }
  panel.SetActive(false);
  return parts;
}

RewardBox& BuildRewardBox(Transform& canvas) {
  GameObject* card = nullptr;
  GameObject& panel = CardModal("RewardBoxPanel", canvas, {920, 700}, card);
  RewardBox& box = panel.AddComponent<RewardBox>();
  CardTitle(*card, "REWARD!", -70);

  GameObject& highlight = Node("highlightCash", &card->transform(), {0.5f, 0.5f}, {0, 60}, {380, 380});
  AddImage(highlight, palette::WithAlpha(palette::kGold, 0.30f), "circle").raycastTarget = false;
  GameObject& burst = Node("Burst", &highlight.transform(), {0.5f, 0.5f}, {0, 0}, {260, 260});
  AddImage(burst, Color::Hex(0xFFE7A3, 0.35f), "circle").raycastTarget = false;
  highlight.SetActive(false);
  box.highlightCash = &highlight;

  auto cardWith = [&](const std::string& name, const std::string& icon,
                      const std::string& caption) -> GameObject& {
    GameObject& c = Node(name, &card->transform(), {0.5f, 0.5f}, {0, 90}, {240, 200});
    GameObject& i = Node("Icon", &c.transform(), {0.5f, 0.5f}, {0, 20}, {140, 140});
    AddImage(i, Color::White()).sprite = IconSprite(icon);
    GameObject& l = Node("Caption", &c.transform(), {0.5f, 0.0f}, {0, 0}, {240, 40});
    AddLabel(l, caption, 26.0f, palette::kGrey, true);
    c.SetActive(false);
    return c;
  };
  box.CoinsCard = &cardWith("CoinsCard", "coin", "COINS");
  box.XpCard = &cardWith("XpCard", "star", "BONUS");
  box.CharacterCard = &cardWith("CharacterCard", "heart", "NEW RIDER");

  GameObject& counter = Node("cardsFoundText", &card->transform(), {0.5f, 0.5f}, {0, -70}, {700, 110});
  box.cardsFoundText = &OutlinedLabel(counter, "", 96.0f, palette::kGold, true);

  GameObject& totals = Node("Totals", &card->transform(), {0.5f, 0.0f}, {0, 190}, {600, 60});
  AddPanel(totals, palette::kNavySolid, 30.0f).shadow = false;
  GameObject& totalCaption = Node("Caption", &totals.transform(), {0.0f, 0.5f}, {90, 0}, {140, 40});
  AddLabel(totalCaption, "TOTAL", 26.0f, palette::kGrey, true);
  GameObject& coin = Node("Icon", &totals.transform(), {0.0f, 0.5f}, {200, 0}, {48, 48});
  AddImage(coin, Color::White()).sprite = IconSprite("coin");
  GameObject& total = Node("TotalCashText", &totals.transform(), {0.0f, 0.5f}, {345, 0}, {220, 56});
  platform::Label& totalLabel = OutlinedLabel(total, "", 40.0f, Color::White(), true);
  totalLabel.alignment = platform::Label::Align::Left;
  box.TotalCashText = &totalLabel;
  GameObject& added = Node("TotalCashText2", &totals.transform(), {1.0f, 0.5f}, {-90, 0}, {160, 56});
  box.TotalCashText2 = &OutlinedLabel(added, "", 36.0f, palette::kGreen, true);

  platform::Ref<RewardBox> b = &box;
  platform::Button& ok =
      CardButton("OK", card->transform(), {0.5f, 0.0f}, {0, 85}, {300, 100}, palette::kOrange, "OK");
  ok.cancel = ok.primary = true;
  ok.AddListener([b] {
    if (b) b->OK();
  });
  ok.gameObject().SetActive(false);
  box.OkBtn = &ok.gameObject();
  panel.SetActive(false);
  return box;
}

}  // namespace

RewardPanels BuildRewardPanels(Transform& canvas, platform::Label* spinNowLabel,
                               platform::SpriteAnimator* spinNowPulse) {
  RewardPanels panels;
  platform::World::Current().Deferred([&] {
    SpinParts spin = BuildSpinPanel(canvas, spinNowLabel, spinNowPulse);
    // The box is built last so it draws (and takes the pointer) over the daily panel that
    // opens it; it is wired into the daily manager once both exist.
    DailyParts daily = BuildDailyPanel(canvas, spin.manager);
    RewardBox& box = BuildRewardBox(canvas);
    if (daily.manager) daily.manager->_Rewardbox = &box;
    panels.spinPanel = spin.panel;
    panels.spinManager = spin.manager;
    panels.dailyRewardPanel = daily.panel;
    panels.dailyRewards = daily.manager;
    panels.rewardBoxPanel = &box.gameObject();
  });
  return panels;
}

}  // namespace cranked
