/*
 * Builds the overlay's objects and shares them between two components: Loading on the root gets
 * the panel, the bar and the percent, and randomLoading on the panel gets the background and the
 * sprites to pick from.
 */
#include "content/scenes/LoadingOverlay.h"

#include "content/ui/UiBuilder.h"
#include "race/Loading.h"
#include "race/randomLoading.h"

namespace cranked {

using namespace ui;
using platform::GameObject;

Loading& BuildLoadingOverlay() {
  GameObject& root = Stretch("LoadingCanvas", nullptr);
  auto& loading = root.AddComponent<Loading>();

  GameObject& panel = Stretch("loadingPanel", &root.transform());
  // Hides the panel and not the root, so the Loading component on the root stays active while the
  // overlay is out of sight.
  panel.SetActive(false);
  platform::Image& background = AddImage(panel, platform::Color::White());  // the picked sprite tints it
  auto& random = panel.AddComponent<randomLoading>();
  random.BgImg = &background;
  // Background moods: the palette's deep colours, one picked each time the overlay shows.
  for (const auto& c : {palette::kNavySolid, palette::kTile, platform::Color::Hex(0x23203F),
                        platform::Color::Hex(0x0F2A2E)}) {
    // A new sprite per colour: the list holds shared pointers, so one sprite reused here would
    // leave every entry with the last tint.
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = "loading-background";
    sprite->shape = "rect";
    sprite->tint = c;
    random.BgSprites.push_back(sprite);
  }

  GameObject& title = Node("LoadingTitle", &panel.transform(), {0.5f, 0.5f}, {0, 60}, {1000, 90});
  AddLabel(title, "LOADING", 64.0f, platform::Color::White(), true);
  GameObject& barBack = Node("LoadingBarBack", &panel.transform(), {0.5f, 0.5f}, {0, -40}, {900, 28});
  AddImage(barBack, palette::kTrack, "rounded");
  // Same place and size as the bar's back and built after it, so the back shows wherever the
  // horizontal fill has not reached.
  GameObject& bar = Node("sliderBar", &panel.transform(), {0.5f, 0.5f}, {0, -40}, {900, 28});
  platform::Image& barFill = AddImage(bar, palette::kOrange, "rounded");
  barFill.fillMethod = platform::Image::FillMethod::Horizontal;
  GameObject& text = Node("loadingText", &panel.transform(), {0.5f, 0.5f}, {0, -100}, {400, 50});
  platform::Label& percent = AddLabel(text, "0%", 36.0f);

  loading.loadingPanel = &panel;
  loading.sliderBar = &barFill;
  loading.loadingText = &percent;
  return loading;
}

}  // namespace cranked
