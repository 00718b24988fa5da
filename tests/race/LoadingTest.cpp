/*
 * Drives the loading overlay, the splash screen and the random background in a test world, frame
 * by frame. The loader cases register a scene that builds in many small steps, start a load and
 * read the overlay until the scene change destroys it. Because that change takes the watched
 * widgets with it, the tests hold them through Ref and check it before each read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/scenes/GameScenes.h"
#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "race/Loading.h"
#include "race/Splash.h"
#include "race/randomLoading.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::Loading;

TEST(Loading, ProgressAndPercentText) {
  struct Case {
    float load;
    float shown;
    const char* text;
  };
  // The bar shows the load divided by 0.9 and capped at 1: 0.45 gives 0.5, 0.3 gives a third, and
  // 0.95 stays at 1.
  const Case cases[] = {{0.0f, 0.0f, "0%"},    {0.45f, 0.5f, "50%"}, {0.9f, 1.0f, "100%"},
                        {0.95f, 1.0f, "100%"}, {1.0f, 1.0f, "100%"}, {0.3f, 1.0f / 3.0f, "33%"}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Loading::DisplayedProgress(c.load), c.shown, 1e-6f) << c.load;
    EXPECT_EQ(Loading::PercentText(c.load), c.text) << c.load;
  }
}

namespace {
platform::SceneBuild SlowScene(platform::Scene&) {
  // Slower than the overlay's 0.2 s wait, so the bar is seen moving.
  for (int i = 1; i <= 30; ++i) {
    GameObject::Create("piece");
    co_yield static_cast<float>(i) / 31.0f;
  }
}

// The raw pointers refer to objects of the loader's scene, so they must not be followed once the
// load has replaced it. With withOptional false, the second bar and the text stay unset, and the
// load has to work without them.
struct LoaderFixture {
  cranked::test::TestWorld tw;
  Loading* loading = nullptr;
  Image* bar = nullptr;
  GameObject* panel = nullptr;
  LoaderFixture(bool withOptional) {
    SceneManager::Of(tw.world()).Register(2, "ride", SlowScene);
    GameObject& root = GameObject::Create("loader");
    loading = &root.AddComponent<Loading>();
    panel = &GameObject::Create("panel", &root.transform());
    panel->SetActive(false);
    bar = &GameObject::Create("bar", &root.transform()).AddComponent<Image>();
    loading->loadingPanel = panel;
    loading->sliderBar = bar;
    if (withOptional) {
      loading->sliderBar1 = &GameObject::Create("bar1", &root.transform()).AddComponent<Image>();
      loading->loadingText = &GameObject::Create("text", &root.transform()).AddComponent<Label>();
    }
  }
};
}  // namespace

TEST(Loading, LoadSceneShowsThePanelAndFillsTheBarsUntilTheSceneChanges) {
  for (bool withOptional : {true, false}) {
    LoaderFixture f(withOptional);
    f.loading->LoadScene(2);
    EXPECT_TRUE(f.panel->ActiveSelf());
    Ref<Image> bar(f.bar);
    Ref<Label> text(f.loading->loadingText.get());
    float lastFill = 0.0f;
    std::string lastText;
    // Sixty frames is only a cap; the loop ends once the bar is destroyed, leaving lastFill and
    // lastText at the last values seen.
    for (int i = 0; i < 60 && bar; ++i) {
      f.tw.Frame();
      if (bar) lastFill = bar->fillAmount();
      if (text) lastText = text->text;
    }
    EXPECT_FALSE(bar);  // the old scene went with the load
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 2);
    EXPECT_GT(lastFill, 0.5f);
    if (withOptional) {
      EXPECT_FALSE(lastText.empty());
    }
  }
}

TEST(Loading, StartedFromThePausePanelStillCompletes) {
  LoaderFixture f(true);
  // With game time stopped, a wait counted in scaled time would never end.
  Time::SetTimeScale(0.0f);
  f.loading->LoadScene(2);
  f.tw.Frames(40);
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 2);
}

TEST(Splash, WaitsASecondThenLoadsTheMenuShowingProgress) {
  cranked::test::TestWorld tw;
  auto& scenes = SceneManager::Of(tw.world());
  cranked::RegisterGameScenes(scenes);
  scenes.LoadNow(cranked::kSplashScene);
  auto* splash = tw->FindObjectOfType<cranked::Splash>();
  ASSERT_NE(splash, nullptr);
  Ref<Label> percent(splash->LoadingScreenPercentText.get());
  tw.Frames(59);  // frames 0..58: the second has not passed
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), cranked::kSplashScene);
  EXPECT_EQ(percent->text, "0%");
  for (int i = 0; i < 10 && percent; ++i) tw.Frame();
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), cranked::kMainMenuScene);
  EXPECT_EQ(tw->activeScene().name(), "MainMenu");
}

TEST(randomLoading, PicksOneOfItsBackgroundsOnEveryEnable) {
  cranked::test::TestWorld tw(42);
  GameObject& g = GameObject::Create("bg");
  // Kept inactive so that the first enable comes in the loop, after the image and sprites are set.
  g.SetActive(false);
  auto& image = g.AddComponent<Image>();
  auto& random = g.AddComponent<cranked::randomLoading>();
  random.BgImg = &image;
  for (int i = 0; i < 3; ++i) random.BgSprites.push_back(std::make_shared<Sprite>(Sprite{std::to_string(i)}));
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    g.SetActive(true);
    ASSERT_TRUE(image.sprite);
    seen.insert(image.sprite->name);
    // Switching off makes the next SetActive(true) a fresh enable, and so a new pick.
    g.SetActive(false);
  }
  // With even, independent picks, 30 draws miss a given sprite with chance (2/3)^30, about 5 in a
  // million.
  EXPECT_EQ(seen.size(), 3u);
}
