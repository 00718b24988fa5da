#include "platform/render/StillFrame.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "support/RecordedWindow.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;

constexpr int kHeight = 200;  // of the frame the lists are drawn in

// One filled rectangle of a hand-made draw list: four vertices, two triangles, in a command
// of its own unless the last one has the same texture and clip.
struct Quad {
  float x0, y0, x1, y1;
  ImU32 color = IM_COL32(255, 255, 255, 255);
  std::uintptr_t texture = 1;
  ImVec4 clip{0, 0, 400, 200};
};

void Build(ImDrawList& list, const std::vector<Quad>& quads) {
  list.CmdBuffer.resize(0);
  list.IdxBuffer.resize(0);
  list.VtxBuffer.resize(0);
  for (const Quad& q : quads) {
    const auto texture = reinterpret_cast<ImTextureID>(q.texture);
    const bool join =
        !list.CmdBuffer.empty() && list.CmdBuffer.back().TextureId == texture &&
        list.CmdBuffer.back().ClipRect.x == q.clip.x && list.CmdBuffer.back().ClipRect.y == q.clip.y &&
        list.CmdBuffer.back().ClipRect.z == q.clip.z && list.CmdBuffer.back().ClipRect.w == q.clip.w;
    if (!join) {
      ImDrawCmd cmd;
      cmd.ClipRect = q.clip;
      cmd.TextureId = texture;
      cmd.IdxOffset = static_cast<unsigned>(list.IdxBuffer.Size);
      list.CmdBuffer.push_back(cmd);
    }
    const auto base = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
    for (const ImVec2 p : {ImVec2(q.x0, q.y0), ImVec2(q.x1, q.y0), ImVec2(q.x1, q.y1), ImVec2(q.x0, q.y1)}) {
      ImDrawVert v;
      v.pos = p;
      v.uv = ImVec2(0, 0);
      v.col = q.color;
      list.VtxBuffer.push_back(v);
    }
    for (const int k : {0, 1, 2, 0, 2, 3}) list.IdxBuffer.push_back(static_cast<ImDrawIdx>(base + k));
    list.CmdBuffer.back().ElemCount += 6;
  }
}

// Whether a rectangle holds the pixel at window point (x, y) (rows from the top).
bool Covered(const std::vector<StillFrame::Rect>& rects, float x, float y) {
  const int px = static_cast<int>(x), py = kHeight - 1 - static_cast<int>(y);
  for (const StillFrame::Rect& r : rects)
    if (px >= r.x0 && px < r.x1 && py >= r.y0 && py < r.y1) return true;
  return false;
}

TEST(StillFrame, TheOverlayIsDrawnAnewWhereItsTrianglesChangedAndNowhereElse) {
  const Quad a{10, 10, 50, 50}, b{100, 10, 140, 50}, c{200, 10, 240, 50}, d{300, 10, 340, 50};
  const std::vector<Quad> base{a, b, c};
  Quad recoloured = b, moved = b, clipped = b, textured = b;
  recoloured.color = IM_COL32(255, 0, 0, 255);
  moved.y0 += 100, moved.y1 += 100;
  clipped.clip = {0, 0, 120, 200};
  textured.texture = 2;
  Quad redA = a, redD = d, a2{10, 60, 50, 100};
  redA.color = redD.color = IM_COL32(255, 0, 0, 255);
  // A widget of 200 triangles (more than the walk looks ahead to find its place again),
  // below `a`: as it was and, animated, recoloured in place.
  std::vector<Quad> widget, animated;
  for (int k = 0; k < 100; ++k) {
    const auto x = 10.0f + 4.0f * static_cast<float>(k % 10), y = 60.0f + 4.0f * static_cast<float>(k / 10);
    widget.push_back({x, y, x + 4, y + 4});
    animated.push_back({x, y, x + 4, y + 4, IM_COL32(255, 0, 0, 255)});
  }
  const auto join = [](std::vector<Quad> head, const std::vector<Quad>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  struct Case {
    const char* what;
    std::vector<Quad> now;
    std::vector<Quad> changed;  // whose pixels, before or after, are drawn anew
    std::vector<Quad> kept;     // whose pixels are not
    std::vector<Quad> last{};   // the last frame's list, when not `base`
  };
  const Case cases[] = {
      {"nothing changed", base, {}, {a, b, c}},
      {"the middle one's colour", {a, recoloured, c}, {b}, {a, c}},
      {"the middle one moved", {a, moved, c}, {b, moved}, {a, c}},
      {"the middle one gone", {a, c}, {b}, {a, c}},
      {"one more in the middle", {a, d, b, c}, {d}, {a, b, c}},
      {"the middle one's clip rectangle", {a, clipped, c}, {b}, {a, c}},
      {"the middle one's texture", {a, textured, c}, {b}, {a, c}},
      {"the first one's colour", {recoloured, c}, {a, b}, {c}},
      {"the first and the last, far apart in the list", {redA, b, c, redD}, {a, d}, {b, c}, {a, b, c, d}},
      {"one longer at the start, one gone at the end", {a, a2, b, c}, {a2, d}, {b, c}, {a, b, c, d}},
      {"a long widget animated in place and the last one's colour",
       join(join({a}, animated), {b, c, redD}),
       join(widget, {d}),
       {a, b, c},
       join(join({a}, widget), {b, c, d})},
      {"a long widget come and the last one's colour",
       join(join({a}, widget), {b, c, redD}),
       join(widget, {d}),
       {a, b, c},
       {a, b, c, d}},
      {"a long widget gone and the first and last one's colour",
       {redA, b, c, redD},
       join(join({a}, widget), {d}),
       {b, c},
       join(join({a}, widget), {b, c, d})},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    StillFrame still;
    ImDrawList last(nullptr), now(nullptr);
    Build(last, t.last.empty() ? base : t.last);
    Build(now, t.now);
    std::vector<StillFrame::Rect> rects;
    EXPECT_FALSE(still.OverlayDamage(now, kHeight, rects)) << "nothing to compare with yet";
    still.Remember(last);
    ASSERT_TRUE(still.OverlayDamage(now, kHeight, rects));
    for (const Quad& q : t.changed) {
      for (const auto& [x, y] : {std::pair{q.x0, q.y0}, std::pair{q.x1 - 0.5f, q.y1 - 0.5f}})
        EXPECT_TRUE(Covered(rects, x, y)) << "drawn anew at " << x << "," << y;
    }
    for (const Quad& q : t.kept) {
      EXPECT_FALSE(Covered(rects, (q.x0 + q.x1) / 2, (q.y0 + q.y1) / 2)) << "kept at " << q.x0 << "," << q.y0;
    }
  }
}

// ---- Mended frames against frames drawn whole, in a window ----

// Turns and slides the object named "Spinner" a step each frame, by the frame's count alone,
// and after `frames` frames ends the run; from frame `from` on, keeps each frame's picture
// as drawn and, a frame later, as the window shows it: the pictures of the frames before
// put on the screen where each one's swap showed them.
class FrameRecorder : public Behaviour {
 public:
  bool mend = true;
  int from = 12, frames = 20;
  int stillFrom = 1000;  // the spinner stands still from this frame on
  int resizeAt = -1;     // the window is made smaller in this frame
  int count = 0;
  std::vector<std::vector<std::uint8_t>> pictures, shown;
  std::vector<int> mended;
  bool copied = false;  // some frame was shown by copying its changed parts

 protected:
  void Start() override { StartRoutine(Record()); }
  void Update() override {
    Renderer* r = Renderer::Find(gameObject().world());
    if (r) r->mendFrames = mend;
    ++count;
    if (Window* window = r ? r->window() : nullptr; window && !drawn_.empty()) {
      // The frame before this one, as shown.
      if (screen_.size() != drawn_.size()) screen_.assign(drawn_.size(), 0);
      const auto rowBytes = static_cast<std::size_t>(width_) * 4;
      for (const Window::Rect& s : window->lastShown()) {
        const auto x0 = static_cast<std::ptrdiff_t>(std::clamp(s.x0, 0, width_)) * 4;
        const auto x1 = static_cast<std::ptrdiff_t>(std::clamp(s.x1, 0, width_)) * 4;
        for (int y = std::max(0, s.y0); y < std::min(height_, s.y1); ++y) {
          const auto row = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * rowBytes);
          std::copy(drawn_.begin() + row + x0, drawn_.begin() + row + x1, screen_.begin() + row + x0);
        }
      }
      if (count - 2 >= from) shown.push_back(screen_);
      copied = copied || window->copiesOnSwap();
      if (count == resizeAt) SDL_SetWindowSize(window->handle(), 280, 180);
    }
    if (GameObject* s = GameObject::Find("Spinner"); s && count < stillFrom) {
      s->transform().SetPosition({-1.5f + 0.05f * static_cast<float>(count), 1.2f, -1.0f});
      s->transform().SetRotation(AngleAxis(9.0f * static_cast<float>(count), {0, 1, 0}));
    }
  }

 private:
  std::vector<std::uint8_t> drawn_, screen_;  // the last frame as drawn; the screen's picture
  int width_ = 0, height_ = 0;

  Routine Record() {
    World& world = gameObject().world();
    for (int frame = 0; frame < frames; ++frame) {
      co_await EndOfFrame{};
      const Renderer* renderer = Renderer::Find(world);
      if (!renderer || !renderer->ReadPixels(drawn_, width_, height_)) drawn_.clear();
      if (frame < from) continue;
      if (!drawn_.empty()) pictures.push_back(drawn_);
      mended.push_back(renderer ? renderer->stats().mendedRects : -1);
    }
    world.RequestQuit();
  }
};

// A still camera over a ground, a still box and a spinning one casting shadows, and two
// overlay widgets, one still and one sliding each frame over it; with `veil`, from the
// recorder's frame 14 to 18 a fill over the whole window that lets 1% of the scene through,
// and the spinner still from then on.
void BuildStillScene(const FrameRecorder& recorder, bool veil) {
  GameObject::Create("Environment").AddComponent<Environment>().settings.sunDirection = {-0.4f, -0.8f, 0.45f};
  GameObject::Create("Ground").AddComponent<MeshRenderer>(MeshBuilder::Plane(40, 40, 4, 4),
                                                          Material::Create(Color::Hex(0xE8E4D8), "Ground"));
  auto& box = GameObject::Create("Box");
  box.transform().SetPosition({1.5f, 1, 0});
  box.AddComponent<MeshRenderer>(MeshBuilder::Box({1, 2, 1}), Material::Create(Color::Hex(0x3060FF), "Box"));
  GameObject::Create("Spinner").AddComponent<MeshRenderer>(MeshBuilder::Box({1.2f, 0.6f, 0.3f}),
                                                           Material::Create(Color::Hex(0xFF8A00), "Spinner"));
  auto& cam = GameObject::Create("Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 3, 7});
  cam.transform().LookAt({0, 0.8f, 0});
  cam.AddComponent<Camera>().fieldOfView = 50;
  const FrameRecorder* r = &recorder;
  RenderRegistry& registry = RenderRegistry::Of(GameObject::Find("Camera")->world());
  registry.AddOverlay(0, [r, veil, &registry](ImDrawList& list, int width, int height) {
    list.AddRectFilled(ImVec2(20, 20), ImVec2(140, 90), IM_COL32(20, 30, 60, 200), 12.0f);
    const float x = 30.0f + 4.0f * static_cast<float>(r->count % 20);
    list.AddCircleFilled(ImVec2(x, 55), 14.0f, IM_COL32(255, 220, 0, 255));
    list.AddRectFilled(ImVec2(200, 120), ImVec2(300, 160), IM_COL32(255, 255, 255, 120), 6.0f);
    if (veil && r->count >= 14 && r->count <= 18) {
      const auto w = static_cast<float>(width), h = static_cast<float>(height);
      list.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(10, 20, 40, 252));
      registry.AddVeil({0, 0, w, h, 252.0f / 255.0f});
    }
  });
}

struct Recording {
  std::vector<std::vector<std::uint8_t>> pictures;  // frames 12 to 23
  std::vector<std::vector<std::uint8_t>> shown;     // frames 12 to 22
  std::vector<int> mended;
  bool copied = false;
};

// `copy`: frames may be shown by copying their changed parts (see WindowOptions); `resizeAt`:
// the frame whose update makes the window smaller.
Recording Record(bool mend, bool veil, bool copy = true, int resizeAt = -1) {
  cranked::test::TestWorld w;
  auto& recorder = GameObject::Create("Recorder").AddComponent<FrameRecorder>();
  recorder.mend = mend;
  recorder.frames = 24;
  recorder.resizeAt = resizeAt;
  if (veil) recorder.stillFrom = 18;
  BuildStillScene(recorder, veil);
  QualitySettings::SetQualityLevel(0);  // shadows, no multisampling
  EXPECT_EQ(cranked::test::RunRecordedWindow(w.world(), 320, 200, "still", copy), 0);
  return {recorder.pictures, recorder.shown, recorder.mended, recorder.copied};
}

// The largest difference of one byte between two pictures.
int Largest(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int most = 0;
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) most = std::max(most, std::abs(a[k] - b[k]));
  return most;
}

void CompareMendedWithWhole() {
  // The frame whose update makes the window smaller (the recording starts at 12): the
  // frames after it are drawn into a back buffer of another size.
  constexpr int kResize = 17;
  struct Case {
    const char* what;
    bool copy;
    int resizeAt;
  };
  const Case cases[] = {
      {"mended in the back buffer, its changed parts copied to the window", true, -1},
      {"mended from the picture kept apart, swapped whole", false, -1},
      {"copied, the window resized midway", true, kResize},
      {"swapped, the window resized midway", false, kResize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Recording mended = Record(true, false, c.copy, c.resizeAt),
                    whole = Record(false, false, c.copy, c.resizeAt);
    ASSERT_EQ(mended.pictures.size(), 12u);
    ASSERT_EQ(whole.pictures.size(), 12u);
    // Without GLX_MESA_copy_sub_buffer the window swaps whatever it is asked.
    EXPECT_EQ(mended.copied, c.copy && whole.copied) << "frames shown by copying only when allowed";
    int mendedFrames = 0;
    // The frame drawn just after the window was asked to change its size meets the change
    // or not, as the X server's timing has it: both recordings need not agree there.
    const auto racing = [&](std::size_t i) { return static_cast<int>(12 + i) == c.resizeAt - 1; };
    for (std::size_t i = 0; i < mended.pictures.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(12 + i));
      EXPECT_EQ(whole.mended[i], -1) << "drawn whole when asked";
      mendedFrames += mended.mended[i] > 0;
      if (racing(i)) continue;
      ASSERT_EQ(mended.pictures[i].size(), whole.pictures[i].size());
      EXPECT_EQ(Largest(mended.pictures[i], whole.pictures[i]), 0)
          << "the mended frame differs from the whole one";
      if (i > 0) {
        EXPECT_NE(whole.pictures[i], whole.pictures[i - 1]) << "the scene moves from frame to frame";
      }
    }
    EXPECT_GE(mendedFrames, c.resizeAt < 0 ? 10 : 8) << "most frames were mended";
    // What the window shows: the frame drawn whole, however the mended one was shown.
    ASSERT_EQ(mended.shown.size(), 11u);
    for (std::size_t i = 0; i < mended.shown.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(12 + i) + " as shown");
      if (racing(i)) continue;
      ASSERT_EQ(mended.shown[i].size(), whole.pictures[i].size());
      EXPECT_EQ(Largest(mended.shown[i], whole.pictures[i]), 0) << "the window shows another picture";
    }
  }
}

TEST(StillFrame, AMendedFrameIsPixelForPixelTheFrameDrawnWhole) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  cranked::test::InChildProcess(CompareMendedWithWhole);
}

void CompareVeiledWithWhole() {
  const Recording mended = Record(true, true), whole = Record(false, true);
  ASSERT_EQ(mended.pictures.size(), 12u);
  ASSERT_EQ(whole.pictures.size(), 12u);
  bool waited = false;
  for (std::size_t i = 0; i < mended.pictures.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(12 + i));
    const int most = Largest(mended.pictures[i], whole.pictures[i]);
    // 1% of the scene shows through: a change under the fill moves a byte by a few levels.
    EXPECT_LE(most, 5);
    waited = waited || most > 0;
    if (i >= 8) {
      EXPECT_EQ(most, 0) << "the fill lifted: the picture is whole again";
    }
  }
  EXPECT_TRUE(waited) << "the scene under the fill was not drawn anew every frame";
}

TEST(StillFrame, UnderAFillThatHidesTheSceneItsChangesWaitAndShowOnceItLifts) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  cranked::test::InChildProcess(CompareVeiledWithWhole);
}

}  // namespace
