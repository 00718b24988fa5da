/*
 * Builds the scene objects for adverts: the ads manager, the rewarded-ad feedback panels and the
 * house-ad banner, and passes settings to the ad network. Each builder creates its objects inside
 * a Deferred block, applies the loaded settings there and returns a reference to the main
 * component. The banner is driven later through two callbacks, a click that opens the ad and an
 * animation trigger that starts SlideCo.
 */
#include "content/scenes/AdsBuilder.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "ads/RewardAdPanels.h"
#include "ads/RewardedAdManager.h"
#include "ads/Vorr_CustomAdManager.h"
#include "content/loaders/AdsData.h"
#include "content/ui/UiBuilder.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"

namespace cranked {

namespace {

using platform::GameObject;
using platform::Vector2;

constexpr Vector2 kBannerSize{420.0f, 240.0f};

// Makes a centred message box with an accent-coloured outline and returns it hidden, leaving it to
// the holder of the pointer to show it.
GameObject& FeedbackPanel(platform::Transform* canvas, const std::string& name, const std::string& text,
                          platform::Color accent) {
  GameObject& panel = ui::Node(name, canvas, {0.5f, 0.5f}, {0, 0}, {900, 260});
  // Solid: the note comes up over a dialogue (the one whose button asked for the ad), and
  // the dialogue's text and buttons showing through it would cross its message.
  ui::AddPanel(panel, ui::palette::kNavySolid);
  panel.AddComponent<platform::Outline>().color = accent;
  GameObject& label = ui::Stretch(name + "Text", &panel.transform());
  ui::AddLabel(label, text, 40, platform::Color::White(), true).wrap = true;
  panel.SetActive(false);
  return panel;
}

// The next banner wipes in from the right edge of the frame over `transition` seconds of
// real time (the rotation keeps turning while the game is paused), then hides again as the
// manager puts it on show.
platform::Routine SlideCo(platform::Ref<platform::RectTransform> next, float transition) {
  // The reference is tested here and again after each wait, since the image may be destroyed
  // between frames. With a transition of 0 the loop is skipped and the image goes straight to its
  // final state.
  if (!next) co_return;
  next->gameObject().SetActive(true);
  float t = 0.0f;
  while (t < transition && next) {
    const float k = transition > 0.0f ? std::min(1.0f, t / transition) : 1.0f;
    // Smoothstep easing, slow at both ends: a quarter of the way through gives about 0.16, so the
    // left anchor sits near 0.84; halfway gives 0.5.
    const float eased = k * k * (3.0f - 2.0f * k);
    next->anchorMin = {1.0f - eased, 0.0f};
    co_await platform::NextFrame{};
    // Added after the wait, so it counts the frame that has just passed.
    t += platform::Time::unscaledDeltaTime();
  }
  if (next) {
    // The last frame drawn in the loop can stop short of the full width, so the anchor is set to
    // its end value before the image is hidden.
    next->anchorMin = {0.0f, 0.0f};
    next->gameObject().SetActive(false);
  }
}

}  // namespace

std::string ConfigureAdNetwork(platform::World& world, const AdSettings& settings,
                               std::string_view adsOption) {
  platform::AdNetwork& network = platform::AdNetwork::Of(world);
  // The settings go in before Configure is called, and its string is returned to the caller
  // unchanged.
  network.SetSettings(settings.network);
  return network.Configure(adsOption);
}

AdsManager& BuildAdsManager(const AdSettings& settings) {
  AdsManager* manager = nullptr;
  // The pointer set in the lambda is dereferenced right after this call, so the code relies on
  // Deferred having run the lambda by the time it returns. The same holds for the other two
  // builders.
  platform::World::Current().Deferred([&] {
    manager = &GameObject::Create("AdsManager").AddComponent<AdsManager>();
    ApplyAdSettings(settings, *manager);
  });
  return *manager;
}

RewardAdPanels& BuildRewardedAds(platform::Transform* canvas, const AdSettings& settings) {
  RewardAdPanels* panels = nullptr;
  platform::World::Current().Deferred([&] {
    GameObject& holder = GameObject::Create("RewardedAds");
    panels = &holder.AddComponent<RewardAdPanels>();
    // The panels sit under the canvas while the holder is an object of its own. All three pointers
    // are filled before RewardedAdManager is added to the holder.
    panels->reward = &FeedbackPanel(canvas, "RewardPanel", "Reward received!", ui::palette::kGold);
    panels->skipped = &FeedbackPanel(canvas, "SkippedPanel",
                                     "Ad skipped: watch it to the end to get the reward", ui::palette::kRed);
    panels->failed = &FeedbackPanel(canvas, "NoAdPanel", "No ad available right now. Please try again later",
                                    ui::palette::kRed);
    auto& rewarded = holder.AddComponent<RewardedAdManager>();
    ApplyAdSettings(settings, rewarded);
  });
  return *panels;
}

Vorr_CustomAdManager& BuildHouseAdBanner(platform::Transform* parent, Vector2 anchor, Vector2 position,
                                         const HouseAds& ads, const AdSettings& settings) {
  Vorr_CustomAdManager* manager = nullptr;
  platform::World::Current().Deferred([&] {
    // The root is 56 taller than the banner to make room for the name bar: 240 for the frame at
    // the top plus 56 for the bar at the bottom gives 296, with no gap between them.
    GameObject& root = ui::Node("HouseAd", parent, anchor, position, kBannerSize + Vector2{0, 56});
    manager = &root.AddComponent<Vorr_CustomAdManager>();
    ApplyHouseAds(ads, settings, *manager);

    GameObject& frame =
        ui::Node("Frame", &root.transform(), {0.5f, 1.0f}, {0, -kBannerSize.y / 2}, kBannerSize);
    ui::AddPanel(frame, ui::palette::kNavySolid, 12.0f);
    manager->_outline = &frame.AddComponent<platform::Outline>();
    manager->_outline->distance = {4.0f, 4.0f};
    GameObject& adImg = ui::Stretch("AdImg", &frame.transform());
    manager->AdImg = &ui::AddImage(adImg, platform::Color::White());
    GameObject& nextImg = ui::Stretch("NextImg", &frame.transform());
    manager->NextImg = &ui::AddImage(nextImg, platform::Color::White());
    // Starts hidden; SlideCo shows it for the length of a transition and hides it again.
    nextImg.SetActive(false);

    GameObject& nameBg = ui::Node("NameBG", &root.transform(), {0.5f, 0.0f}, {0, 28}, {kBannerSize.x, 56});
    manager->NameBG = &ui::AddImage(nameBg, ui::palette::kOrange, "rounded:12");
    // The icon takes the entry's colour, as the name bar does: a dark disc under it keeps it
    // in sight on the bar.
    GameObject& iconBack = ui::Node("AdIconBack", &nameBg.transform(), {0.0f, 0.5f}, {32, 0}, {44, 44});
    ui::AddImage(iconBack, ui::palette::kNavySolid, "circle").raycastTarget = false;
    GameObject& icon = ui::Node("AdIcon", &iconBack.transform(), {0.5f, 0.5f}, {2, 0}, {26, 26});
    manager->AdIcon = &ui::AddImage(icon, ui::palette::kOrange, "icon:play");
    manager->AdIcon->raycastTarget = false;
    GameObject& name = ui::Stretch("NameText", &nameBg.transform());
    manager->NameText = &ui::AddLabel(name, "", 30, platform::Color::White(), true);

    // The whole widget is the button.
    auto& button = root.AddComponent<platform::Button>();
    button.targetImage = manager->AdImg;
    // The callbacks hold a Ref and test it, so a click or trigger that arrives after the manager
    // is gone does nothing.
    platform::Ref<Vorr_CustomAdManager> self = manager;
    button.AddListener([self] {
      if (self) self->OpenAd();
    });
    platform::Ref<platform::RectTransform> nextRect = nextImg.GetComponent<platform::RectTransform>();
    // Triggers other than "animate" are ignored. The transition time is read when the trigger
    // fires, so a changed value applies from the next slide.
    manager->_nextAnim = [self, nextRect](std::string_view trigger) {
      if (self && trigger == "animate") self->StartRoutine(SlideCo(nextRect, self->_transitionTime));
    };
  });
  return *manager;
}

}  // namespace cranked
