#include "content/scenes/SplashScene.h"


#include "content/scenes/Services.h"
#include "content/ui/UiBuilder.h"
#include "race/Splash.h"

namespace cranked {

using namespace ui;
using platform::GameObject;

platform::SceneBuild BuildSplashScene(platform::Scene&) {
  BuildServices();
  co_yield 0.3f;

  GameObject& canvas = Stretch("SplashCanvas", nullptr);
  AddImage(canvas, palette::kNavySolid);

  GameObject& title = Node("Title", &canvas.transform(), {0.5f, 0.5f}, {0, 170}, {1200, 120});
  AddLabel(title, "CRANKED", 96.0f, platform::Color::White(), true);
  GameObject& tagline = Node("Tagline", &canvas.transform(), {0.5f, 0.5f}, {0, 85}, {1200, 50});
  AddLabel(tagline, "bicycle stunt racing", 32.0f, palette::kGold);

  // The logo fills from the bottom while the menu loads.
  GameObject& logoBack = Node("LogoBack", &canvas.transform(), {0.5f, 0.5f}, {0, -70}, {180, 180});
  AddImage(logoBack, palette::kTrack, "circle");
  GameObject& logo = Node("LogoFill", &canvas.transform(), {0.5f, 0.5f}, {0, -70}, {180, 180});
  platform::Image& logoFill = AddImage(logo, palette::kOrange, "circle");
  logoFill.fillMethod = platform::Image::FillMethod::Vertical;
  logoFill.SetFillAmount(0.0f);

  GameObject& barBack = Node("LoadingBarBack", &canvas.transform(), {0.5f, 0.0f}, {0, 200}, {900, 28});
  AddImage(barBack, palette::kTrack, "rounded");
  GameObject& bar = Node("LoadingBarFill", &canvas.transform(), {0.5f, 0.0f}, {0, 200}, {900, 28});
  platform::Image& barFill = AddImage(bar, palette::kOrange, "rounded");
  barFill.fillMethod = platform::Image::FillMethod::Horizontal;
  barFill.SetFillAmount(0.0f);
  GameObject& percent = Node("LoadingPercent", &canvas.transform(), {0.5f, 0.0f}, {0, 260}, {400, 50});
  platform::Label& percentLabel = AddLabel(percent, "0%", 36.0f);

  auto& splash = canvas.AddComponent<Splash>();
  splash.LoadingBarFillingImage = &barFill;
  splash.LogoFillImg = &logoFill;
  splash.LoadingScreenPercentText = &percentLabel;
}

}  // namespace cranked
