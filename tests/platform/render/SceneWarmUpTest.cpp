#include "platform/render/SceneWarmUp.h"

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"
#include "support/RecordedWindow.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;

constexpr int kWidth = 320, kHeight = 200;

// Each frame from the second to the tenth, draws `next` (a scene built but not live) unseen
// in its Update, before the frame is drawn, and reads the back buffer just after; keeps
// every frame's picture as drawn (where the window copies, the picture it keeps and shows).
class WarmUpRecorder : public Behaviour {
 public:
  const Scene* next = nullptr;  // nullptr: no warm-up
  int count = 0;
  bool cornerDrawn = false;  // a read after a warm-up found the next scene in the corner
  std::vector<std::vector<std::uint8_t>> pictures;

 protected:
  void Start() override { StartRoutine(Record()); }
  void Update() override {
    ++count;
    Renderer* renderer = Renderer::Find(gameObject().world());
    if (!next || !renderer || count < 2 || count > 10) return;
    // The first step draws the wall, which covers the corner; each later one fills the rest of
    // the corner with the sky.
    SceneWarmUp warmUp(*next);
    warmUp.Step(*renderer, 1);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (renderer->ReadPixels(rgba, w, h) && w == kWidth && h == kHeight) {
      const std::size_t corner = (static_cast<std::size_t>(h - 4) * w + 4) * 4;  // the bottom-left corner
      cornerDrawn = cornerDrawn || (rgba[corner] > 150 && rgba[corner + 1] < 60 && rgba[corner + 2] < 60);
    }
    while (warmUp.Step(*renderer, 1)) {
    }
  }

 private:
  Routine Record() {
    World& world = gameObject().world();
    for (int frame = 0; frame < 16; ++frame) {
      co_await EndOfFrame{};
      std::vector<std::uint8_t> rgba;
      int w = 0, h = 0;
      if (const Renderer* r = Renderer::Find(world); r && r->ReadPixels(rgba, w, h)) pictures.push_back(rgba);
    }
    world.RequestQuit();
  }
};

// The live scene: as the splash, no camera and an overlay over the whole window; or a
// camera over a floor and two pillars casting shadows that stand still (frames mended from
// the kept picture, with the kept shadow map). Over either a square slides across, so the
// frames are mended where it was and is.
void BuildLiveScene(const WarmUpRecorder& recorder, bool withCamera) {
  const WarmUpRecorder* r = &recorder;
  RenderRegistry::Of(World::Current())
      .AddOverlay(0, [r, withCamera](ImDrawList& list, int width, int height) {
        if (!withCamera)
          list.AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)),
                             IM_COL32(20, 30, 70, 255));
        const float x = 40.0f + 6.0f * static_cast<float>(std::min(r->count, 14));
        list.AddRectFilled(ImVec2(x, 120), ImVec2(x + 30, 150), IM_COL32(255, 200, 0, 255));
      });
  if (!withCamera) return;
  GameObject::Create("Sun").AddComponent<Environment>().settings.sunDirection = {-0.3f, -0.8f, 0.5f};
  GameObject::Create("Floor").AddComponent<MeshRenderer>(MeshBuilder::Plane(30, 30, 2, 2),
                                                         Material::Create(Color::Hex(0xF0F0E8), "Floor"));
  for (const float x : {-1.0f, 1.2f}) {
    auto& pillar = GameObject::Create("Pillar");
    pillar.transform().SetPosition({x, 1.5f, -0.5f});
    pillar.AddComponent<MeshRenderer>(MeshBuilder::Box({0.5f, 3, 0.5f}),
                                      Material::Create(Color::Hex(0x8040C0), "Pillar"));
  }
  auto& cam = GameObject::Create("LiveCamera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({1, 2.5f, 6});
  cam.transform().LookAt({0, 0.5f, 0});
  cam.AddComponent<Camera>().fieldOfView = 55;
}

// The scene being loaded: a glowing red wall filling its camera's view, and in front of it a
// smooth ball and a translucent pane; under the live scene's sun the wall's shadow falls
// over the live floor's texels of the shadow map.
void BuildNextScene(World& world, Scene& scene) {
  world.SetBuildingScene(&scene);
  auto& wall = GameObject::Create("RedWall");
  wall.transform().SetPosition({0, 1.5f, -2});
  auto red = Material::Create(Color::Hex(0xFF0000), "Red");
  red->emission = Color::Hex(0xFF0000);
  wall.AddComponent<MeshRenderer>(MeshBuilder::Box({40, 30, 1}), red);
  auto& ball = GameObject::Create("Ball");
  ball.transform().SetPosition({-1, 1, 0});
  ball.AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.8f, 16, 12),
                                  Material::Create(Color::Hex(0x20C040), "Ball"));
  auto& pane = GameObject::Create("Pane");
  pane.transform().SetPosition({0.5f, 1.5f, 1});
  pane.AddComponent<MeshRenderer>(MeshBuilder::Box({2, 2, 0.1f}),
                                  Material::Create(Color{0.2f, 0.4f, 1.0f, 0.5f}, "Pane"));
  auto& cam = GameObject::Create("NextCamera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 1.5f, 8});
  cam.transform().LookAt({0, 1.5f, 0});
  cam.AddComponent<Camera>().fieldOfView = 60;
  world.SetBuildingScene(nullptr);
}

struct Recording {
  std::vector<std::vector<std::uint8_t>> pictures;
  bool cornerDrawn = false;
};

Recording Record(bool warm, bool withCamera, bool copyOnSwap) {
  cranked::test::TestWorld w;
  std::unique_ptr<Scene> next = w->NewScene("Next", 9);
  BuildNextScene(w.world(), *next);
  auto& recorder = GameObject::Create("Recorder").AddComponent<WarmUpRecorder>();
  if (warm) recorder.next = next.get();
  BuildLiveScene(recorder, withCamera);
  QualitySettings::SetQualityLevel(0);  // shadows, no multisampling: the scene drawn into the window
  EXPECT_EQ(cranked::test::RunRecordedWindow(w.world(), kWidth, kHeight, "warmup", copyOnSwap), 0);
  Recording result{recorder.pictures, recorder.cornerDrawn};
  next.reset();  // before its World
  return result;
}

// Each live scene, shown by swapping (a mended frame restored from the picture kept apart)
// and by copying (the back buffer is the kept picture, only the changed parts shown).
void CompareWarmedWithPlain() {
  for (const bool copyOnSwap : {false, true}) {
    for (const bool withCamera : {false, true}) {
      SCOPED_TRACE(std::string(withCamera ? "a live scene with a camera and shadows"
                                          : "a live scene of an overlay alone") +
                   (copyOnSwap ? ", shown by copying" : ", shown by swapping"));
      const Recording warmed = Record(true, withCamera, copyOnSwap),
                      plain = Record(false, withCamera, copyOnSwap);
      EXPECT_TRUE(warmed.cornerDrawn) << "the scene being loaded was drawn into the window's picture";
      EXPECT_FALSE(plain.cornerDrawn);
      ASSERT_EQ(warmed.pictures.size(), 16u);
      ASSERT_EQ(plain.pictures.size(), 16u);
      for (std::size_t i = 0; i < warmed.pictures.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_TRUE(warmed.pictures[i] == plain.pictures[i]) << "the picture differs from the one without it";
      }
    }
  }
}

TEST(SceneWarmUp, ASceneDrawnUnseenNeverShowsAndLeavesTheFramesAsTheyWere) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  cranked::test::InChildProcess(CompareWarmedWithPlain);
}

}  // namespace
