#include "platform/render/ShadowCache.h"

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
#include "platform/render/Renderer.h"
#include "support/RecordedWindow.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;
using Rect = ShadowCache::Rect;
using Caster = ShadowCache::Caster;

// ---- The plan against a map simulated texel by texel ----

// A `size`-texel map addressed as the renderer addresses it: light-plane texel (x, y) lives
// in cell (x mod size, y mod size). A cell remembers which texel it was last drawn for and
// what covered it then, so a texel that a plan forgot to draw anew shows.
struct SimulatedMap {
  struct Cell {
    int x = 0, y = 0;
    std::uint64_t content = 0;
    bool drawn = false;
  };
  int size;
  std::vector<Cell> cells;

  explicit SimulatedMap(int n) : size(n), cells(static_cast<std::size_t>(n * n)) {}

  // What drawing every caster gives at texel (x, y): the casters over it and their keys.
  static std::uint64_t Content(const std::vector<Caster>& casters, int x, int y) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Caster& c : casters) {
      const Rect& t = c.texels;
      if (x < t.x0 || x >= t.x1 || y < t.y0 || y >= t.y1) continue;
      h = (h ^ reinterpret_cast<std::uintptr_t>(c.id)) * 1099511628211ull;
      h = (h ^ c.key) * 1099511628211ull;
    }
    return h;
  }
  Cell& At(int x, int y) {
    const int cx = ((x % size) + size) % size, cy = ((y % size) + size) % size;
    return cells[static_cast<std::size_t>(cy * size + cx)];
  }
  void Draw(const std::vector<Rect>& dirty, const std::vector<Caster>& casters) {
    for (const Rect& d : dirty) {
      for (int y = d.y0; y < d.y1; ++y) {
        for (int x = d.x0; x < d.x1; ++x) At(x, y) = {x, y, Content(casters, x, y), true};
      }
    }
  }
  // The number of texels of `read` that do not show this frame's casters.
  int Stale(const Rect& read, const std::vector<Caster>& casters) {
    int stale = 0;
    for (int y = read.y0; y < read.y1; ++y) {
      for (int x = read.x0; x < read.x1; ++x) {
        const Cell& c = At(x, y);
        stale += !c.drawn || c.x != x || c.y != y || c.content != Content(casters, x, y);
      }
    }
    return stale;
  }
};

long long Area(const std::vector<Rect>& rects) {
  long long area = 0;
  for (const Rect& r : rects) area += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
  return area;
}

// Fixed pseudo-random numbers, so a failure comes back the same.
struct Lcg {
  std::uint64_t state;
  int Next(int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  }
};

const int kIds[8] = {};
const void* Id(int i) { return &kIds[i]; }

// A view that drifts, turns back and now and then jumps far, with casters that stand, move,
// come and go, and now and then another light frame (a quality level, a new sun): every
// texel a frame reads shows that frame's casters, and the held area never outgrows the map.
TEST(ShadowCache, EveryTexelAFrameReadsShowsThatFramesCastersWhateverMoves) {
  for (const int ahead : {0, 4, 12}) {
    SCOPED_TRACE("ahead " + std::to_string(ahead));
    constexpr int kSize = 32;
    SimulatedMap map(kSize);
    ShadowCache cache;
    Lcg random{7};
    std::vector<Caster> casters, given;
    Rect caster[8];
    bool present[8];
    for (int i = 0; i < 8; ++i) {
      const int x = random.Next(40) - 5, y = random.Next(40) - 5;
      caster[i] = {x, y, x + 1 + random.Next(9), y + 1 + random.Next(9)};
      present[i] = true;
    }
    std::uint64_t keys[8] = {};
    std::uint64_t frame = 1;
    int readX = 0, readY = 0;
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const int move = random.Next(20);
      if (move == 0) {
        readX += 200 + random.Next(50);  // a jump far away
      } else if (move == 1) {
        ++frame;  // another light frame: nothing held counts
      } else {
        readX += random.Next(7) - 2, readY += random.Next(5) - 2;
      }
      const Rect read{readX, readY, readX + 8 + random.Next(12), readY + 8 + random.Next(12)};
      // Two casters move every frame (the bicycle and its rider), the others seldom.
      for (int i = 0; i < 8; ++i) {
        if (i < 2 || random.Next(30) == 0) {
          const int dx = readX + random.Next(20) - caster[i].x0, dy = readY + random.Next(20) - caster[i].y0;
          caster[i] = {caster[i].x0 + dx, caster[i].y0 + dy, caster[i].x1 + dx, caster[i].y1 + dy};
          ++keys[i];
        }
        if (i >= 2 && random.Next(40) == 0) present[i] = !present[i];
      }
      casters.clear();
      for (int i = 0; i < 8; ++i)
        if (present[i]) casters.push_back({Id(i), keys[i], caster[i]});
      std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) { return a.id < b.id; });
      const std::vector<Caster> now = casters;
      given = casters;
      const std::vector<Rect>& dirty = cache.Plan(frame, read, given, kSize, ahead);
      map.Draw(dirty, now);
      ASSERT_EQ(map.Stale(read, now), 0);
      const Rect& held = cache.held();
      EXPECT_LE(held.x1 - held.x0, kSize);
      EXPECT_LE(held.y1 - held.y0, kSize);
      EXPECT_TRUE(cache.Holds(frame, read));
      EXPECT_FALSE(cache.Holds(frame + 1, read)) << "another light frame holds nothing";
    }
  }
}

// How little a frame draws: the cases the kept map is for, each from the same first frame
// (read {100, 100, 120, 116} in a 64-texel map, 8 texels ahead), as texels drawn.
TEST(ShadowCache, AFrameDrawsOnlyWhatItsMapDoesNotHoldYet) {
  struct Case {
    const char* what;
    Rect read;
    int moved;  // caster index moved to `to`, -1 none
    Rect to;
    bool otherFrame;  // another light frame
    long long texels;
  };
  const Rect first{100, 100, 120, 116};
  const Case cases[] = {
      {"the same frame again", first, -1, {}, false, 0},
      {"the view slides within what was drawn ahead", {104, 103, 124, 119}, -1, {}, false, 0},
      // Held x 92..128 grows to 92..133+8=141: a strip 13 wide, 32 high.
      {"the view slides past it", {113, 100, 133, 116}, -1, {}, false, 13 * 32},
      {"the view jumps far", {900, 900, 920, 916}, -1, {}, false, 36 * 32},
      {"the light frame changes", first, -1, {}, true, 36 * 32},
      // Caster 1 (4 x 4 at 104, 104) moves by two texels: before and after, one 6 x 4.
      {"a caster moves", first, 1, {106, 104, 110, 108}, false, 6 * 4},
      {"a caster moves out of what is held", first, 1, {300, 300, 304, 304}, false, 4 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShadowCache cache;
    std::vector<Caster> casters{{Id(0), 1, {0, 0, 500, 500}}, {Id(1), 1, {104, 104, 108, 108}}};
    const std::vector<Rect> firstDirty = cache.Plan(1, first, casters, 64, 8);
    EXPECT_EQ(Area(firstDirty), 36 * 32) << "the first frame draws what it reads and 8 texels around";
    casters = {{Id(0), 1, {0, 0, 500, 500}}, {Id(1), 1, {104, 104, 108, 108}}};
    if (c.moved >= 0) casters[static_cast<std::size_t>(c.moved)] = {Id(c.moved), 2, c.to};
    EXPECT_EQ(Area(cache.Plan(c.otherFrame ? 2 : 1, c.read, casters, 64, 8)), c.texels);
  }
}

// ---- The kept map in the renderer against a map drawn anew each frame ----

// Moves the camera along and a box through its view each frame, by the frame's count alone,
// and keeps each frame's picture and the shadow texels drawn for it; ends the run after
// `frames` frames.
class ShadowRecorder : public Behaviour {
 public:
  bool keep = true;
  int frames = 40;
  int count = 0;
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<long long> texels;

 protected:
  void Start() override { StartRoutine(Record()); }
  void Update() override {
    if (Renderer* r = Renderer::Find(gameObject().world())) r->keepShadowMap = keep;
    ++count;
    const float t = static_cast<float>(count);
    if (GameObject* cam = GameObject::Find("Camera")) {
      cam->transform().SetPosition({0.4f * t - 8.0f, 3, 7 - 0.2f * t});
      cam->transform().LookAt({0.4f * t - 8.0f, 0.8f, -0.2f * t});
    }
    if (GameObject* s = GameObject::Find("Mover")) {
      s->transform().SetPosition({0.45f * t - 9.0f, 1.2f, -1.0f - 0.2f * t});
      s->transform().SetRotation(AngleAxis(9.0f * t, {0, 1, 0}));
    }
    // A caster that comes and goes, as a prop that is picked up.
    if (GameObject* p = GameObject::Find("Post")) p->SetActive(count < 20 || count > 30);
  }

 private:
  Routine Record() {
    World& world = gameObject().world();
    for (int frame = 0; frame < frames; ++frame) {
      co_await EndOfFrame{};
      const Renderer* renderer = Renderer::Find(world);
      std::vector<std::uint8_t> rgba;
      int width = 0, height = 0;
      if (renderer && renderer->ReadPixels(rgba, width, height)) pictures.push_back(std::move(rgba));
      texels.push_back(renderer ? renderer->stats().shadowTexels : -1);
    }
    world.RequestQuit();
  }
};

struct ShadowRecording {
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<long long> texels;
};

ShadowRecording RecordShadows(bool keep, int quality) {
  cranked::test::TestWorld w;
  auto& recorder = GameObject::Create("Recorder").AddComponent<ShadowRecorder>();
  recorder.keep = keep;
  GameObject::Create("Environment").AddComponent<Environment>().settings.sunDirection = {-0.4f, -0.8f, 0.45f};
  GameObject::Create("Ground").AddComponent<MeshRenderer>(MeshBuilder::Plane(80, 80, 8, 8),
                                                          Material::Create(Color::Hex(0xE8E4D8), "Ground"));
  for (int i = 0; i < 6; ++i) {
    auto& box = GameObject::Create("Box");
    box.transform().SetPosition({-10.0f + 4.0f * static_cast<float>(i), 1, -2.0f - static_cast<float>(i)});
    box.AddComponent<MeshRenderer>(MeshBuilder::Box({1, 2, 1}),
                                   Material::Create(Color::Hex(0x3060FF), "Box"));
  }
  auto& post = GameObject::Create("Post");
  post.transform().SetPosition({-2, 1.5f, -4});
  post.AddComponent<MeshRenderer>(MeshBuilder::Box({0.4f, 3, 0.4f}),
                                  Material::Create(Color::Hex(0xC03030), "Post"));
  GameObject::Create("Mover").AddComponent<MeshRenderer>(MeshBuilder::Box({1.2f, 0.6f, 0.3f}),
                                                         Material::Create(Color::Hex(0xFF8A00), "Mover"));
  auto& cam = GameObject::Create("Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().fieldOfView = 50;
  QualitySettings::SetQualityLevel(quality);
  EXPECT_EQ(cranked::test::RunRecordedWindow(w.world(), 320, 200, "shadows"), 0);
  return {recorder.pictures, recorder.texels};
}

// The bytes in which two pictures differ (all of the longer one's beyond the other's end).
std::size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t n = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k];
  return n;
}

void CompareKeptWithAnew() {
  for (const int quality : {0, 2}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    const ShadowRecording kept = RecordShadows(true, quality), anew = RecordShadows(false, quality);
    ASSERT_EQ(kept.pictures.size(), 40u);
    ASSERT_EQ(anew.pictures.size(), 40u);
    long long keptTexels = 0, anewTexels = 0;
    for (std::size_t i = 0; i < kept.pictures.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      EXPECT_EQ(Differing(kept.pictures[i], anew.pictures[i]), 0) << "bytes of the kept map's picture differ";
      if (i > 0) {
        EXPECT_GT(Differing(kept.pictures[i], kept.pictures[i - 1]), 0)
            << "the scene moves from frame to frame";
      }
      if (i >= 2) {
        keptTexels += kept.texels[i];
        anewTexels += anew.texels[i];
      }
    }
    EXPECT_LT(keptTexels * 4, anewTexels) << "the kept map draws far fewer texels";
  }
}

TEST(ShadowCache, AKeptMapGivesThePictureOfAMapDrawnAnewAsTheViewAndCastersMove) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  cranked::test::InChildProcess(CompareKeptWithAnew);
}

}  // namespace
