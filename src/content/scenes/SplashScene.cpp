/*
 * Builds the loading screen as a coroutine: services first, one yield, then the canvas with a
 * logo, a bar and a percent label. A Splash component on the canvas receives the three widgets
 * that show progress.
 */
#include "content/scenes/SplashScene.h"

#include "content/scenes/Services.h"
#include "content/ui/Art.h"
#include "content/ui/UiBuilder.h"
#include "platform/ui/Sprites.h"
#include "race/Splash.h"

namespace cranked {

using namespace ui;
using platform::GameObject;

platform::SceneBuild BuildSplashScene(platform::Scene&) {
  BuildServices();
  co_yield 0.3f;

  GameObject& canvas = Stretch("SplashCanvas", nullptr);
  AddImage(canvas, palette::kNavySolid);

  // The wordmark fills with colour from the bottom while the menu loads, over a dim copy.
  const platform::SpriteRef logoArt = platform::Sprites::Drawn("logo", art::Logo());
  // LogoBack and LogoFill need the same anchor, offset and size, or the coloured part would not
  // line up with the dim copy as it grows.
  GameObject& logoBack = Node("LogoBack", &canvas.transform(), {0.5f, 0.5f}, {0, 90}, {1080, 360});
  AddImage(logoBack, platform::Color::Hex(0x3A4A70)).sprite = logoArt;
  GameObject& logo = Node("LogoFill", &canvas.transform(), {0.5f, 0.5f}, {0, 90}, {1080, 360});
  platform::Image& logoFill = AddImage(logo, platform::Color::White());
  logoFill.sprite = logoArt;
  logoFill.fillMethod = platform::Image::FillMethod::Vertical;
  logoFill.SetFillAmount(0.0f);
  GameObject& tagline = Node("Tagline", &canvas.transform(), {0.5f, 0.5f}, {0, -140}, {1200, 50});
  AddLabel(tagline, "bicycle stunt racing", 36.0f, palette::kGold, true);

  GameObject& barBack = Node("LoadingBarBack", &canvas.transform(), {0.5f, 0.0f}, {0, 200}, {900, 28});
  AddImage(barBack, palette::kTrack, "rounded");
  GameObject& bar = Node("LoadingBarFill", &canvas.transform(), {0.5f, 0.0f}, {0, 200}, {900, 28});
  platform::Image& barFill = AddImage(bar, palette::kOrange, "rounded");
  barFill.fillMethod = platform::Image::FillMethod::Horizontal;
  // Bar and logo both start empty, to agree with the label's initial 0%.
  barFill.SetFillAmount(0.0f);
  GameObject& percent = Node("LoadingPercent", &canvas.transform(), {0.5f, 0.0f}, {0, 260}, {400, 50});
  platform::Label& percentLabel = AddLabel(percent, "0%", 36.0f);

  // The pointers are set only after AddComponent returns, so anything Splash runs while being
  // added cannot count on them. All three widgets live under the same canvas as the component.
  auto& splash = canvas.AddComponent<Splash>();
  splash.LoadingBarFillingImage = &barFill;
  splash.LogoFillImg = &logoFill;
  splash.LoadingScreenPercentText = &percentLabel;
}

}  // namespace cranked
