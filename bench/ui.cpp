// The canvas's own cost: a frame (layout, pointer routing) plus drawing 200 widgets
// (panels, rounded images, bars, plain labels, icons, buttons) into an ImGui draw list,
// without a window. Reports heap allocations per steady frame (the target is none).
#include <imgui/imgui.h>

#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace platform;

// The RectTransform is added and filled in before the caller adds its Image, Label or Button, and
// the returned reference lets the caller chain that call or use the object as a parent.
GameObject& Widget(const char* name, Vector2 pos, Vector2 size, Transform* parent) {
  auto& g = GameObject::Create(name, parent);
  auto& rt = g.AddComponent<RectTransform>();
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return g;
}

void BM_CanvasFrameAndDraw(benchmark::State& state) {
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // leave no imgui.ini behind
  UiFonts::Build();
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  // Called for its side effect: it builds the font atlas, which NewFrame requires. The pixels are
  // not read, because nothing is uploaded here.
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
  // No backend sets the display size, and NewFrame asserts on ImGui's negative default.
  ImGui::GetIO().DisplaySize = {1280, 720};
  ImGui::NewFrame();
  {
    // This block ends the world and the draw list before DestroyContext, since the list points
    // into shared data that the context owns.
    World world;
    // 40 cards of 5 widgets: panel, icon, bar, label, button.
    const SpriteRef rounded = Sprites::Shape("rounded:16");
    const SpriteRef icon = Sprites::Icon("star");
    for (int i = 0; i < 40; ++i) {
      // Eight columns 220 apart and five rows 200 apart: card 13 is column 5, row 1, so it sits at
      // (300, -200).
      const Vector2 at{-800.0f + static_cast<float>(i % 8) * 220.0f,
                       -400.0f + static_cast<float>(i / 8) * 200.0f};
      auto& card = Widget("Card", at, {200, 180}, nullptr);
      card.AddComponent<Panel>();
      Widget("Icon", {-60, 40}, {60, 60}, &card.transform()).AddComponent<Image>().sprite = icon;
      auto& bar = Widget("Bar", {0, -10}, {160, 20}, &card.transform()).AddComponent<Image>();
      bar.sprite = rounded;
      bar.fillMethod = Image::FillMethod::Horizontal;
      bar.SetFillAmount(0.6f);
      Widget("Name", {30, 40}, {120, 40}, &card.transform()).AddComponent<Label>().text =
          "Rider " + std::to_string(i);
      auto& button = Widget("Buy", {0, -60}, {160, 44}, &card.transform());
      button.AddComponent<Image>().sprite = rounded;
      button.AddComponent<Button>();
    }
    ImDrawList list(ImGui::GetDrawListSharedData());
    // One steady frame. The reset empties the list but keeps its buffers' memory, and it also
    // clears the clip and texture stacks, so both must be pushed again before drawing.
    auto frame = [&] {
      world.Frame(1.0f / 60.0f);
      list._ResetForNewFrame();
      list.PushClipRectFullScreen();
      list.PushTextureID(ImGui::GetIO().Fonts->TexID);
      UiSystem::Of(world).Draw(list, 1280, 720);
    };
    for (int i = 0; i < 10; ++i) frame();  // settle: buffers at their working size

    // Read after the settling frames, so their buffer growth is not counted.
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      frame();
      ++frames;
    }
    // An average over the timed frames: 3 allocations in 1000 frames give 0.003, so even a rare
    // one shows.
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    // The vertices of the last frame only, as each frame starts from an emptied list.
    state.counters["vertices"] = static_cast<double>(list.VtxBuffer.Size);
  }
  ImGui::EndFrame();
  ImGui::DestroyContext();
}
BENCHMARK(BM_CanvasFrameAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
