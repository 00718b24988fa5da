/*
 * Exercises the UI widgets without opening a window: markup parsing, fill clamping, scale effects
 * over simulated frames, and drawing into an ImGui draw list. The effect and drawing tests create
 * a TestWorld first, since widgets are placed in it and its UiSystem does the layout and drawing.
 * Layout is checked in 1920x1080 reference units, while drawing targets a 1280x720 surface. The
 * drawing test also needs an ImGui context, built fonts and a started frame, in that order.
 */
#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SpriteAnimator.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiSystem.h"

namespace cranked::test {
namespace {

using platform::Color;
using platform::RichText;
using platform::TextRun;

TEST(UiRichText, ParsesBoldAndColorTagsAndKeepsTyposVisible) {
  const Color w = Color::White();
  const Color red = Color::Hex(0xFF0000);
  const Color gold = Color::Hex(0xFFC83D);
  struct Case {
    const char* markup;
    std::vector<TextRun> runs;
  };
  // Markup that is not recognised stays in the text and does not split it, so a bad opening tag,
  // its content and its closing tag form a single run. Recognised tags nest, and one left open
  // lasts to the end. An eight-digit colour carries alpha in its last byte: 80 is 128, giving
  // 128/255.
  const Case cases[] = {
      {"plain", {{"plain", w, false}}},
      {"a <b>bold</b> word", {{"a ", w, false}, {"bold", w, true}, {" word", w, false}}},
      {"<color=#FF0000>red</color>", {{"red", red, false}}},
      {"<color=#ff000080>half</color>", {{"half", Color::Hex(0xFF0000, 128.0f / 255.0f), false}}},
      {"<b><color=#FFC83D>+50</color> coins</b>", {{"+50", gold, true}, {" coins", w, true}}},
      {"<color=#FF0000>open to the end", {{"open to the end", red, false}}},
      {"x <i>y</i>", {{"x <i>y</i>", w, false}}},                              // not ours: literal
      {"<color=#GG0000>z</color>", {{"<color=#GG0000>z</color>", w, false}}},  // malformed
      {"</b>stray", {{"</b>stray", w, false}}},                                // closes nothing
      {"a < b", {{"a < b", w, false}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(RichText::Parse(c.markup, w, false), c.runs);
  }
}

TEST(UiImage, FillAmountStaysWithinZeroAndOne) {
  // NaN needs its own case because it fails ordinary comparisons, so a plain clamp could let it
  // through; here it has to become 0. Infinity ends at 1 like other large values.
  const struct {
    float in, out;
  } cases[] = {{-0.5f, 0.0f},        {0.0f, 0.0f}, {0.3f, 0.3f},
               {1.0f, 1.0f},         {1.7f, 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
               {std::nanf(""), 0.0f}};
  platform::Image image;
  for (const auto& c : cases) {
    image.SetFillAmount(c.in);
    EXPECT_EQ(image.fillAmount(), c.out) << c.in;
  }
}

TEST(UiEffects, PopsAndPulsesScaleTheWidgetAndSettle) {
  TestWorld tw;
  auto& g = Widget("Count", {0, 0}, {200, 100});
  auto& tween = g.AddComponent<platform::Tween>();
  auto& ui = platform::UiSystem::Of(tw.world());
  const auto& rt = *g.GetComponent<platform::RectTransform>();
  EXPECT_FLOAT_EQ(tween.currentScale(), 1.0f);
  tween.Restart();
  tw.Frame();
  // The width starts at 200, so passing 230 takes a scale above 1.15 after a single frame.
  EXPECT_GT(ui.ReferenceRect(rt).width(), 230.0f);  // popped about its centre
  // The widget sits at the middle of the 1920-wide canvas; a centre that stays at 960 shows the
  // scaling does not shift it.
  EXPECT_NEAR(ui.ReferenceRect(rt).center().x, 960.0f, 0.01f);
  tw.Seconds(0.5f);
  EXPECT_FLOAT_EQ(ui.ReferenceRect(rt).width(), 200.0f);
  tween.Restart();  // restartable
  tw.Frame();
  EXPECT_GT(tween.currentScale(), 1.2f);

  auto& pulse = Widget("Spin", {0, 0}, {100, 100}).AddComponent<platform::SpriteAnimator>();
  // Both start outside the expected scale range, so the first sample replaces them.
  float lo = 10, hi = 0;
  for (int i = 0; i < 60; ++i) {
    tw.Frame();
    lo = std::min(lo, pulse.currentScale());
    hi = std::max(hi, pulse.currentScale());
  }
  // The sampled frames have to reach both near rest and a clear swell, which a constant scale
  // could not satisfy.
  EXPECT_LT(lo, 1.02f);
  EXPECT_GT(hi, 1.1f);
  // Disabling has to drop the scale at once, with no frame in between, so a stopped pulse does not
  // leave the widget enlarged.
  pulse.SetEnabled(false);
  EXPECT_FLOAT_EQ(pulse.currentScale(), 1.0f);
}

// Draws without a window: an ImGui context with the fonts built on the CPU is enough.
TEST(UiDraw, DrawsEveryActiveWidgetIntoTheDrawList) {
  TestWorld tw;
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // leave no imgui.ini behind
  platform::UiFonts::Build();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Fetching the pixels makes ImGui build the atlas if that has not happened yet; NewFrame asserts
  // on an unbuilt one. The returned values are not used further.
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  ImGui::GetIO().DisplaySize = {1280, 720};
  ImGui::NewFrame();  // sets up the shared tessellation data draw lists use
  ASSERT_NE(platform::UiFonts::Get(30, true), nullptr);
  EXPECT_NE(platform::UiFonts::Get(30, true), platform::UiFonts::Get(30, false));

  auto& panel = Widget("Panel", {0, 0}, {800, 400});
  panel.AddComponent<platform::Panel>();
  auto& bar = Widget("Bar", {0, -100}, {600, 40}, &panel.transform());
  auto& img = bar.AddComponent<platform::Image>();
  img.fillMethod = platform::Image::FillMethod::Horizontal;
  img.SetFillAmount(0.5f);
  auto& label = Widget("Title", {0, 100}, {700, 100}, &panel.transform()).AddComponent<platform::Label>();
  label.text = "Long <b>text</b> that wraps onto more than one line";
  label.richText = true;
  label.wrap = true;
  for (const char* icon : {"play", "gear", "star", "lock", "coin", "restart"}) {
    Widget(icon, {0, 0}, {64, 64}).AddComponent<platform::Image>().sprite = platform::Sprites::Icon(icon);
  }
  auto& ring = Widget("Ring", {300, 0}, {100, 100}).AddComponent<platform::Image>();
  ring.sprite = platform::Sprites::Shape("circle");
  ring.fillMethod = platform::Image::FillMethod::Radial360;
  ring.SetFillAmount(0.7f);

  ImDrawList list(ImGui::GetDrawListSharedData());
  // A list made by hand lacks the setup ImGui gives its own windows: the reset creates the first
  // draw command, then the clip rectangle and font texture give it the state that drawing starts
  // from.
  list._ResetForNewFrame();
  list.PushClipRectFullScreen();
  list.PushTextureID(ImGui::GetIO().Fonts->TexID);
  platform::UiSystem::Of(tw.world()).Draw(list, 1280, 720);
  const int full = list.VtxBuffer.Size;
  EXPECT_GT(full, 500);
  // Every vertex lies in the window; the half-filled bar keeps to its left half via a clip.
  for (const ImDrawVert& v : list.VtxBuffer) {
    // The 20 pixel margin on each side leaves room for edges that reach slightly past the
    // 1280-wide surface.
    ASSERT_GE(v.pos.x, -20.0f);
    ASSERT_LE(v.pos.x, 1300.0f);
  }
  // Deactivating the panel also hides the bar and the title below it. The icons and the ring have
  // no parent, so they still draw, and the count is expected to fall rather than reach zero.
  panel.SetActive(false);
  // The reset empties the list, so the second count does not add to the first; the clip and
  // texture must be pushed again after it.
  list._ResetForNewFrame();
  list.PushClipRectFullScreen();
  list.PushTextureID(ImGui::GetIO().Fonts->TexID);
  platform::UiSystem::Of(tw.world()).Draw(list, 1280, 720);
  EXPECT_LT(list.VtxBuffer.Size, full);  // the panel's tree is gone from the drawing
  ImGui::EndFrame();
  ImGui::DestroyContext();
}

}  // namespace
}  // namespace cranked::test
