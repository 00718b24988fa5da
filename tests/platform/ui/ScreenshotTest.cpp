/*
 * Renders a small card of UI widgets through the window loop and compares a few pixels of the
 * saved PNG with expected colours. BuildCard fills the current world, so a TestWorld has to exist
 * first; the scripted click and the screenshot options are then set up before the loop runs. The
 * image is read back with stb_image, and points are given in canvas units with y pointing up.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "UiFixture.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/WindowLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprites.h"

namespace cranked::test {
namespace {

using platform::Color;

struct Rgb {
  int r, g, b;
};

// A card with a title, a half-filled bar and a button that turns red when clicked.
void BuildCard() {
  auto& card = Widget("Card", {0, 0}, {800, 400});
  card.AddComponent<platform::Panel>().color = Color::Hex(0x14213D);
  auto& title = Widget("Title", {0, 150}, {760, 80}, &card.transform()).AddComponent<platform::Label>();
  title.text = "Loading <b>50%</b>";
  title.richText = true;
  title.fontSize = 56;
  title.gameObject().AddComponent<platform::Outline>();
  auto& bar = Widget("Bar", {0, -100}, {600, 40}, &card.transform());
  bar.AddComponent<platform::Image>().color = Color::Hex(0x0B1426);
  auto& fill = Widget("Fill", {0, 0}, {0, 0}, &bar.transform());
  // The zero size is deliberate: stretching to the parent gives the fill the bar's area, and the
  // fill amount then shows half of it.
  fill.GetComponent<platform::RectTransform>()->Stretch();
  auto& f = fill.AddComponent<platform::Image>();
  f.color = Color::Hex(0xFF8A00);
  f.fillMethod = platform::Image::FillMethod::Horizontal;
  f.SetFillAmount(0.5f);
  auto& play = Widget("PlayBtn", {0, 30}, {240, 80}, &card.transform());
  auto& image = play.AddComponent<platform::Image>();
  image.sprite = platform::Sprites::Shape("rounded:16");
  image.color = Color::Hex(0x1FB5AD);
  // Capturing the reference reaches the Image component itself, so the listener stays usable after
  // this function returns, for as long as that component lives.
  play.AddComponent<platform::Button>().AddListener([&image] { image.color = Color::Hex(0xE5484D); });
}

TEST(UiScreenshot, CardPanelBarAndAScriptedClickShowInTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  TestWorld tw;
  BuildCard();
  platform::ScriptedInput::Parse(R"([{"t": 0.1, "click": "PlayBtn"}])", "test")->AttachTo(tw.world());
  const char* keep = std::getenv("CRANKED_SCREENSHOT_DIR");
  const std::filesystem::path dir = keep ? keep : std::filesystem::temp_directory_path();
  // The process id keeps runs that share a directory from overwriting each other's picture.
  const std::string path = (dir / ("cranked-ui-" + std::to_string(::getpid()) + ".png")).string();
  platform::WindowOptions options;  // 1280x720: the canvas at two thirds
  options.screenshotPath = path;
  // The capture has to come after the click at 0.1, or the button would still show its first
  // colour.
  options.screenshotAfter = 0.5f;
  ASSERT_EQ(platform::RunWindowLoop(tw.world(), options), 0);

  int w = 0, h = 0, n = 0;
  // Asking for 3 channels makes stb return packed RGB whatever the file holds, which the factor 3
  // in the pixel offset relies on.
  std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &n, 3),
                                                       stbi_image_free);
  ASSERT_TRUE(data) << path;
  ASSERT_EQ(w, 1280);
  // Pixels at reference points of the 1920x1080 canvas.
  auto at = [&](float x, float y) {
    // Image rows run downwards, so y is flipped: (700, 440) becomes column 466, row 426.
    const int px = static_cast<int>(x * 2.0f / 3.0f), py = static_cast<int>(720.0f - y * 2.0f / 3.0f);
    const unsigned char* p =
        data.get() +
        (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  auto near = [](Rgb a, unsigned hex) {
    const Rgb e{static_cast<int>(hex >> 16), static_cast<int>((hex >> 8) & 0xFF),
                static_cast<int>(hex & 0xFF)};
    return std::abs(a.r - e.r) <= 8 && std::abs(a.g - e.g) <= 8 && std::abs(a.b - e.b) <= 8;
  };
  // The card is centred on (960, 540), so the bar spans x 660 to 1260 and its fill ends at 960;
  // 700 and 1200 fall on either side.
  const struct {
    const char* what;
    float x, y;
    unsigned expected;
  } checks[] = {
      {"panel", 590, 370, 0x14213D},
      {"filled half of the bar", 700, 440, 0xFF8A00},
      {"empty half of the bar", 1200, 440, 0x0B1426},
      {"clicked button", 870, 570, 0xE5484D},
  };
  for (const auto& c : checks) {
    const Rgb p = at(c.x, c.y);
    EXPECT_TRUE(near(p, c.expected)) << c.what << ": " << p.r << "," << p.g << "," << p.b;
  }
  // A failed run leaves its picture behind for inspection, as does a directory chosen through the
  // environment.
  if (!keep && !HasFailure()) std::filesystem::remove(path);
}

}  // namespace
}  // namespace cranked::test
