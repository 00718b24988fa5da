/*
 * Checks the rotation, colours and store links of the house-ad widget. Each test builds a
 * HouseAdWidget, which creates the widget with its images and labels and records the animation
 * triggers and opened addresses instead of acting on them. The tests then step the clock to just
 * before and just after the 2 s wait and the 1 s slide, and read the entry on show from the name
 * label and the coming one from the preview image.
 */
#include "ads/Vorr_CustomAdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outline.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::Color;
using platform::GameObject;
using test::TestWorld;

// Stands for the colour a scene gave the widget. It differs from the entry colours used below, so
// a test can tell whether an entry's colour was applied.
constexpr Color kAuthored = Color::Hex(0x123456);

// A house-ad widget over a list of promoted games named A, B, C... with their own colours,
// rotating with the default timing (2 s on show, 1 s slide).
struct HouseAdWidget {
  TestWorld w;
  GameObject* object = nullptr;
  Vorr_CustomAdManager* ads = nullptr;
  std::vector<std::string> triggers;
  std::vector<std::string> opened;

  explicit HouseAdWidget(int entries, bool customColor = true) {
    auto data = std::make_shared<Vorr_CustomAdData>();
    for (int i = 0; i < entries; ++i) {
      AdData d;
      d._name = std::string(1, static_cast<char>('A' + i));
      d._link = "games.example." + d._name;
      auto sprite = std::make_shared<platform::Sprite>();
      sprite->name = "banner-" + d._name;
      d._bannerSprite = sprite;
      // The first entry gets 0x100000, the second 0x200000 and so on, so entries are told apart by
      // colour as well as by name.
      d._color = Color::Hex(0x100000u * static_cast<unsigned>(i + 1));
      data->_ads.push_back(d);
    }
    object = &GameObject::Create("HouseAd");
    // The component shows its first entry as soon as it is enabled, so its data and references are
    // wired up inside the deferred section, ahead of that moment.
    w->BeginDefer();
    ads = &object->AddComponent<Vorr_CustomAdManager>();
    ads->_AdsData = data;
    ads->_useCustomColor = customColor;
    ads->AdImg = &GameObject::Create("AdImg", &object->transform()).AddComponent<platform::Image>();
    ads->NextImg = &GameObject::Create("NextImg", &object->transform()).AddComponent<platform::Image>();
    ads->AdIcon = &GameObject::Create("AdIcon", &object->transform()).AddComponent<platform::Image>();
    ads->NameBG = &GameObject::Create("NameBG", &object->transform()).AddComponent<platform::Image>();
    ads->NameText = &GameObject::Create("NameText", &object->transform()).AddComponent<platform::Label>();
    ads->_outline = &object->AddComponent<platform::Outline>();
    for (auto* img : {ads->AdIcon.get(), ads->NameBG.get()}) img->color = kAuthored;
    ads->_outline->color = kAuthored;
    ads->_nextAnim = [this](std::string_view t) { triggers.emplace_back(t); };
    ads->storeUrlPrefix = "https://store.example/apps/details?id=";
    // The handler is static and captures this object, so the destructor has to clear it before the
    // object is gone. It records the last argument of the open command, which is the address.
    platform::UrlOpener::SetHandlerForTests(
        [this](const std::vector<std::string>& argv) { opened.push_back(argv.back()); });
    w->EndDefer();
  }
  ~HouseAdWidget() { platform::UrlOpener::SetHandlerForTests({}); }

  std::string OnShow() const { return ads->NameText->text; }
  std::string Preview() const { return ads->NextImg->sprite ? ads->NextImg->sprite->name : ""; }
};

// A is on show at 0 s, B at 3.1 s, C at 6.1 s, then A and B again, which spells ABCAB. The run
// with a time scale of zero must give the same result, which shows that the rotation ignores the
// game's clock.
TEST(HouseAds, RotatesEveryWaitPlusTransitionInRealTimeAndWrapsAround) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    HouseAdWidget h(3);
    platform::Time::SetTimeScale(timeScale);
    std::string seen = h.OnShow();  // the first entry is shown as soon as it is enabled
    h.w.Seconds(1.9f);
    EXPECT_EQ(h.Preview(), "") << "no slide before the wait is over";
    h.w.Seconds(0.2f);
    EXPECT_EQ(h.Preview(), "banner-B");
    EXPECT_EQ(h.OnShow(), "A") << "the slide does not change the entry on show";
    EXPECT_EQ(h.triggers, (std::vector<std::string>{"animate"}));
    h.w.Seconds(1.0f);
    seen += h.OnShow();
    for (int i = 0; i < 3; ++i) {
      h.w.Seconds(3.0f);
      seen += h.OnShow();
    }
    EXPECT_EQ(seen, "ABCAB");
  }
}

TEST(HouseAds, OneEntryIsShownEveryCycleAndPreviewed) {
  HouseAdWidget h(1);
  h.w.Seconds(2.1f);
  EXPECT_EQ(h.Preview(), "banner-A");
  h.w.Seconds(1.0f);
  EXPECT_EQ(h.OnShow(), "A");
  // The stored index may equal the number of entries: here it is 1 while the only valid subscript
  // is 0.
  EXPECT_EQ(h.ads->_i, 1);
}

// The switch governs the outline, name background and icon colours together. The banner sprite
// comes from the entry in both cases.
TEST(HouseAds, EntryColorsApplyOnlyWhenCustomColorsAreOn) {
  for (bool custom : {true, false}) {
    SCOPED_TRACE(custom);
    HouseAdWidget h(2, custom);
    const Color expect = custom ? h.ads->_AdsData->_ads[0]._color : kAuthored;
    EXPECT_EQ(h.ads->_outline->color, expect);
    EXPECT_EQ(h.ads->NameBG->color, expect);
    EXPECT_EQ(h.ads->AdIcon->color, expect);
    EXPECT_EQ(h.ads->AdImg->sprite->name, "banner-A");
  }
}

TEST(HouseAds, ReEnablingContinuesWithTheNextEntryAndRestartsTheTiming) {
  HouseAdWidget h(3);
  h.w.Seconds(3.1f);
  ASSERT_EQ(h.OnShow(), "B");
  h.ads->SetEnabled(false);
  h.w.Seconds(10.0f);
  EXPECT_EQ(h.OnShow(), "B") << "nothing turns while disabled";
  h.ads->SetEnabled(true);
  EXPECT_EQ(h.OnShow(), "C");
  h.w.Seconds(2.9f);
  EXPECT_EQ(h.OnShow(), "C");
  h.w.Seconds(0.2f);
  EXPECT_EQ(h.OnShow(), "A");
}

TEST(HouseAds, ATapOpensTheStorePageOfTheEntryOnShowEvenDuringTheSlide) {
  HouseAdWidget h(2);
  // The slide runs from 2 s to 3 s, so the first tap falls in its middle and still belongs to A.
  // The second tap, at 3.5 s, finds B on show.
  h.w.Seconds(2.5f);  // sliding towards B
  h.ads->OpenAd();
  h.w.Seconds(1.0f);
  h.ads->OpenAd();
  EXPECT_EQ(h.opened, (std::vector<std::string>{"https://store.example/apps/details?id=games.example.A",
                                                "https://store.example/apps/details?id=games.example.B"}));
}

TEST(HouseAds, AnEmptyListChangesAndOpensNothing) {
  HouseAdWidget h(0);
  h.ads->NameText->text = "authored";
  // Longer than one full 3 s cycle, so both the wait and the slide have had their chance to change
  // the label.
  h.w.Seconds(4.0f);
  h.ads->OpenAd();
  EXPECT_EQ(h.OnShow(), "authored");
  EXPECT_TRUE(h.opened.empty());
}

TEST(HouseAds, StoreIdentifiersCannotChangeTheAddress) {
  // The separators in the identifier are percent-encoded, & to %26, = to %3D and / to %2F, so it
  // stays one query value and cannot add a parameter or a path step.
  EXPECT_EQ(Vorr_CustomAdManager::StoreUrl("https://s.example/d?id=", "a b&c=d/../x"),
            "https://s.example/d?id=a%20b%26c%3Dd%2F..%2Fx");
}

}  // namespace
}  // namespace cranked
