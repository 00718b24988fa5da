// Drawing costs under a real GL context (Xvfb + llvmpipe in CI): a frame of 1,000 mesh
// objects against an empty frame (clear and swap) in the same run, their ratio, and heap
// allocations per steady frame of the draw path. Needs DISPLAY; skips without one.
// CRANKED_BENCH_SCREENSHOT=FILE.png writes the last 1,000-object frame for a look.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

// Mesa's shader compiler (LLVM, loaded at run time) pairs its own operator new with the one
// replaced by AllocationCounter.h; in sanitized builds that pairing is not a fault of ours.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace {

using namespace platform;

struct Stage : bench::BenchWindow {
  GameObject* objects = nullptr;

  Stage() {
    if (!open()) return;
    GameObject::Create("Environment").AddComponent<Environment>();
    auto& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 14, -30});
    cam.transform().LookAt({0, 0, 25});
    cam.AddComponent<Camera>().fieldOfView = 55;

    objects = &GameObject::Create("Objects");
    auto ground = Material::Create(Color::Hex(0xEDE8DA), "Ground");
    ground->texture = Texture::Checker(256, 8, Color::White(), Color::Hex(0xDCD6C6));
    ground->textureScale = {12, 12};
    GameObject::Create("Ground", &objects->transform())
        .AddComponent<MeshRenderer>(MeshBuilder::Plane(400, 400, 8, 8), ground);
    const std::vector<std::shared_ptr<Mesh>> meshes = {
        MeshBuilder::Box({1.2f, 1.2f, 1.2f}),  MeshBuilder::Cylinder(0.6f, 1.6f, 12),
        MeshBuilder::Sphere(0.7f, 14, 9),      MeshBuilder::Wedge({1.5f, 1.0f, 2.0f}),
        MeshBuilder::Torus(0.6f, 0.2f, 16, 8), MeshBuilder::Capsule(0.4f, 1.6f, 12, 4)};
    const std::vector<std::shared_ptr<Material>> materials = {
        Material::Create(Color::Hex(0xFF8A00)), Material::Create(Color::Hex(0x1FB5AD)),
        Material::Create(Color::Hex(0xFFC83D)), Material::Create(Color::Hex(0xE5484D)),
        Material::Create(Color::Hex(0x5B7BE0)), Material::Create(Color::Hex(0x6BBF59))};
    for (int i = 0; i < 999; ++i) {  // with the ground: 1,000 mesh objects
      auto& o = GameObject::Create("Prop", &objects->transform());
      const int x = i % 37, z = i / 37;
      o.transform().SetPosition({(static_cast<float>(x) - 18.0f) * 2.2f, 0.8f, static_cast<float>(z) * 2.6f});
      o.transform().SetRotation(glm::angleAxis(0.37f * static_cast<float>(i), Vector3(0, 1, 0)));
      o.AddComponent<MeshRenderer>(meshes[i % meshes.size()], materials[(i / 3) % materials.size()]);
    }
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

double gEmptyNs = 0, gMeshNs = 0;

void BM_EmptyFrame(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.open()) {
    state.SkipWithError(("no window: " + s.error).c_str());
    return;
  }
  s.objects->SetActive(false);
  s.renderer->clearOnly = true;
  QualitySettings::Of(*s.world).SetLevel(QualitySettings::kDefaultLevel);
  for (int i = 0; i < 10; ++i) s.Frame();
  for (auto _ : state) s.Frame();
}

void BM_Frame1000Meshes(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.open()) {
    state.SkipWithError(("no window: " + s.error).c_str());
    return;
  }
  s.objects->SetActive(true);
  s.renderer->clearOnly = false;
  QualitySettings::Of(*s.world).SetLevel(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) s.Frame();  // uploads, shader compiles, ImGui warm-up
  const long long before = bench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    s.Frame();
    ++frames;
  }
  const long long allocations = bench::Allocations() - before;
  state.counters["allocations_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["drawn"] = s.renderer->stats().objectsDrawn;
  state.counters["draw_calls"] = s.renderer->stats().drawCalls;
  if (const char* shot = std::getenv("CRANKED_BENCH_SCREENSHOT")) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (s.renderer->ReadPixels(rgba, w, h)) stbi_write_png(shot, w, h, 4, rgba.data(), w * 4);
  }
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame1000Meshes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Remembers each benchmark's mean real time per frame, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
      if (r.benchmark_name().find("BM_EmptyFrame") == 0) gEmptyNs = ns;
      // The ratio is taken at the default (high) quality level.
      if (r.benchmark_name().find("BM_Frame1000Meshes/2") == 0) gMeshNs = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (gEmptyNs > 0 && gMeshNs > 0) {
    std::printf("empty frame %.3f ms, 1,000 mesh objects %.3f ms, ratio %.2f\n", gEmptyNs / 1e6,
                gMeshNs / 1e6, gMeshNs / gEmptyNs);
  }
  benchmark::Shutdown();
  return 0;
}
