#include "platform/render/WindowLoop.h"

#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include "support/Picture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshots.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;

using Picture = cranked::test::Picture;
using Pixel = Picture::Pixel;

// Ground, an orange box straight ahead, the sun and a camera looking at the box.
void BuildScene() {
  auto& env = GameObject::Create("Environment").AddComponent<Environment>();
  env.settings.skyTopColor = Color::Hex(0x3F8EE0);
  auto& ground = GameObject::Create("Ground");
  auto groundMaterial = Material::Create(Color::Hex(0xE8E4D8), "Ground");
  groundMaterial->texture = Texture::Checker(64, 2, Color::White(), Color::Hex(0xD0D0D0));
  groundMaterial->textureScale = {50, 50};
  ground.AddComponent<MeshRenderer>(MeshBuilder::Plane(200, 200, 4, 4), groundMaterial);
  auto& box = GameObject::Create("Box");
  box.transform().SetPosition({0, 1, 0});
  box.AddComponent<MeshRenderer>(MeshBuilder::Box({2, 2, 2}), Material::Create(Color::Hex(0xFF8A00), "Box"));
  auto& cam = GameObject::Create("Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 2.5f, -7});
  cam.transform().LookAt({0, 1, 0});
  cam.AddComponent<Camera>().fieldOfView = 50;
}

// Runs first in the program: once a window has opened, SDL's video stays up for the process.
TEST(WindowLoop, NoDisplayIsReportedWithExitCodeTwo) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);  // what SDL falls back to with no display
  cranked::test::TestWorld w;
  WindowOptions options;  // should a window open after all, end at once
  options.screenshotPath = (std::filesystem::temp_directory_path() / "cranked-no-display.png").string();
  testing::internal::CaptureStderr();
  const int code = RunWindowLoop(w.world(), options);
  const std::string err = testing::internal::GetCapturedStderr();
  ::unsetenv("SDL_VIDEODRIVER");
  if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err, "cranked needs a display (or --headless)\n");
}

TEST(WindowLoop, ScreenshotShowsSkyAboveTheBoxInTheMiddleAndOverlaysOnTop) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  // No MSAA and a small shadow map; MSAA and the big one; no shadow pass at all.
  for (const int level : {0, 2, QualitySettings::kNoShadowsLevel}) {
    SCOPED_TRACE("quality level " + std::to_string(level));
    cranked::test::TestWorld w;
    BuildScene();
    QualitySettings::SetQualityLevel(level);
    // A 2D overlay (what the UI registers) draws over the 3D picture: a square top left.
    RenderRegistry::Of(w.world()).AddOverlay(0, [](ImDrawList& list, int width, int height) {
      list.AddRectFilled(ImVec2(0, 0), ImVec2(width * 0.1f, height * 0.1f), IM_COL32(255, 0, 255, 255));
    });
    // CRANKED_SCREENSHOT_DIR keeps the picture for a look; else it goes to the temp folder.
    const char* keep = std::getenv("CRANKED_SCREENSHOT_DIR");
    const std::filesystem::path dir = keep ? keep : std::filesystem::temp_directory_path();
    const std::string path =
        (dir / ("cranked-render-" + std::to_string(::getpid()) + "-" + std::to_string(level) + ".png"))
            .string();
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.screenshotPath = path;
    options.screenshotAfter = 0.3f;
    ASSERT_EQ(RunWindowLoop(w.world(), options), 0);
    Picture pic(path);
    ASSERT_TRUE(pic.loaded()) << path;
    EXPECT_EQ(pic.width(), 320);
    EXPECT_EQ(pic.height(), 180);
    const Pixel sky = pic.At(0.5f, 0.02f), box = pic.At(0.5f, 0.5f), ground = pic.At(0.5f, 0.95f);
    EXPECT_GT(sky.b, sky.r + 30) << "sky is blue at the top";
    EXPECT_GT(box.r, box.g + 40) << "the orange box is in the middle";
    EXPECT_GT(box.g, box.b + 20);
    EXPECT_GT(ground.r + ground.g + ground.b, 400) << "the ground is light";
    const Pixel overlay = pic.At(0.05f, 0.05f);
    EXPECT_TRUE(overlay.r > 240 && overlay.g < 20 && overlay.b > 240)
        << overlay.r << "," << overlay.g << "," << overlay.b;
    const Renderer* renderer = Renderer::Find(w.world());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->stats().shadowCasters > 0, level != QualitySettings::kNoShadowsLevel)
        << renderer->stats().shadowCasters << " shadow casters";
    if (!keep && !HasFailure()) std::filesystem::remove(path);
  }
}

// Moves the object named "Box" to `to` after a few drawn frames.
class MoveBoxLater : public Behaviour {
 public:
  Vector3 to{0.0f};

 protected:
  void Start() override { StartRoutine(Move()); }

 private:
  Routine Move() {
    for (int frame = 0; frame < 3; ++frame) co_await EndOfFrame{};
    if (GameObject* box = GameObject::Find("Box")) box->transform().SetPosition(to);
  }
};

// A picture in the temp folder, named for this process and `name`.
std::string SmallShotPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("cranked-" + name + "-" + std::to_string(::getpid()) + ".png"))
      .string();
}

// Runs the window loop in a 320x180 window that writes its frame to `path` after 0.4 s.
int RunSmallWindow(World& world, const std::string& path) {
  WindowOptions options;
  options.width = 320;
  options.height = 180;
  options.screenshotPath = path;
  options.screenshotAfter = 0.4f;
  return RunWindowLoop(world, options);
}

TEST(WindowLoop, AShadowLeavesNoTraceWhereItsCasterWas) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  // The shadow map is cleared only where earlier frames drew into it: a box that casts onto
  // the ground and then goes far away must leave the same picture as a box that was there
  // all along.
  const Vector3 away(60, 1, 60);
  std::vector<std::string> paths;
  for (const bool moves : {true, false}) {
    cranked::test::TestWorld w;
    BuildScene();
    QualitySettings::SetQualityLevel(0);
    if (moves) {
      GameObject::Create("Mover").AddComponent<MoveBoxLater>().to = away;
    } else {
      GameObject::Find("Box")->transform().SetPosition(away);
    }
    paths.push_back(SmallShotPath(std::string("trace-") + (moves ? "moved" : "still")));
    ASSERT_EQ(RunSmallWindow(w.world(), paths.back()), 0);
  }
  const Picture moved(paths[0]), still(paths[1]);
  ASSERT_TRUE(moved.loaded() && still.loaded());
  EXPECT_LT(moved.MeanDifference(still), 0.01);
  for (const auto& path : paths) std::filesystem::remove(path);
}

// Sets the quality level to `level` after a few drawn frames.
class SetQualityLater : public Behaviour {
 public:
  int level = 0;

 protected:
  void Start() override { StartRoutine(Set()); }

 private:
  Routine Set() {
    for (int frame = 0; frame < 3; ++frame) co_await EndOfFrame{};
    QualitySettings::SetQualityLevel(level);
  }
};

TEST(WindowLoop, AShadowedLevelChosenMidRunDrawsAsOneStartedWith) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  // A run that starts without shadows has built no shadowed scene programs; the first frame
  // at a shadowed level builds them and must draw what a run started there draws.
  std::vector<std::string> paths;
  for (const bool switches : {true, false}) {
    cranked::test::TestWorld w;
    BuildScene();
    if (switches) {
      QualitySettings::SetQualityLevel(QualitySettings::kNoShadowsLevel);
      GameObject::Create("Switch").AddComponent<SetQualityLater>().level = 0;
    } else {
      QualitySettings::SetQualityLevel(0);
    }
    paths.push_back(SmallShotPath(std::string("quality-") + (switches ? "switched" : "started")));
    ASSERT_EQ(RunSmallWindow(w.world(), paths.back()), 0);
    const Renderer* renderer = Renderer::Find(w.world());
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(renderer->stats().shadowCasters, 0) << (switches ? "switched" : "started");
  }
  const Picture switched(paths[0]), started(paths[1]);
  ASSERT_TRUE(switched.loaded() && started.loaded());
  EXPECT_LT(switched.MeanDifference(started), 0.01);
  for (const auto& path : paths) std::filesystem::remove(path);
}

// A wall of `material` filling the view of a camera at z = -5 looking along +z (30 degrees),
// drawn by the window loop into a 320x200 window: the picture on screen.
Picture WallPicture(cranked::test::TestWorld& w, std::shared_ptr<Material> material) {
  auto& go = GameObject::Create("Wall");
  // The plane faces +y; turned to face the camera.
  go.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), Vector3(1, 0, 0)));
  go.AddComponent<MeshRenderer>(MeshBuilder::Plane(20, 20), std::move(material)).receiveShadows = false;
  auto& cam = GameObject::Create("Camera");
  cam.transform().SetPosition({0, 0, -5});
  cam.AddComponent<Camera>().fieldOfView = 30;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("cranked-wall-" + std::to_string(::getpid()) + ".png"))
          .string();
  WindowOptions options;
  options.width = 320;
  options.height = 200;
  options.screenshotPath = path;
  options.screenshotAfter = 0.1f;
  EXPECT_EQ(RunWindowLoop(w.world(), options), 0);
  Picture pic(path);
  std::filesystem::remove(path);
  return pic;
}

TEST(WindowLoop, TextureOffsetScrollsTheDrawnTexture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  // A wall of two vertical stripes (black left half, white right half of the texture)
  // filling the view; an offset of half a repeat swaps them.
  struct Case {
    float offset;
    bool whiteOnTheLeft;
  };
  for (const Case c : {Case{0.0f, false}, Case{0.5f, true}}) {
    SCOPED_TRACE(c.offset);
    cranked::test::TestWorld w;
    auto wall = Material::Create(Color::White(), "Wall");
    wall->texture = Texture::Stripes(64, 2, Color::Black(), Color::White());
    wall->smoothness = 0.0f;
    wall->SetTextureOffset({c.offset, 0});
    const Picture pic = WallPicture(w, wall);
    ASSERT_TRUE(pic.loaded());
    const Pixel left = pic.At(0.25f, 0.5f), right = pic.At(0.75f, 0.5f);
    EXPECT_EQ(left.g > 128, c.whiteOnTheLeft) << left.g;
    EXPECT_EQ(right.g > 128, !c.whiteOnTheLeft) << right.g;
  }
}

TEST(WindowLoop, TheSunsHighlightShowsOnSmoothMaterialsAndNotOnMatteOnes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  // A grey wall filling the view, the sun straight behind the camera: the highlight, if any,
  // peaks in the middle of the picture and falls off toward its corners, where the diffuse
  // light is the same (a flat wall under a directional sun).
  struct Case {
    float smoothness;
    bool highlight;
  };
  for (const Case c : {Case{0.0f, false}, Case{0.8f, true}}) {
    SCOPED_TRACE("smoothness " + std::to_string(c.smoothness));
    cranked::test::TestWorld w;
    auto& env = GameObject::Create("Environment").AddComponent<Environment>();
    env.settings.sunDirection = {0, 0, 1};
    auto wall = Material::Create(Color::Hex(0x808080), "Wall");
    wall->smoothness = c.smoothness;
    const Picture pic = WallPicture(w, wall);
    ASSERT_TRUE(pic.loaded());
    const Pixel middle = pic.At(0.5f, 0.5f), corner = pic.At(0.05f, 0.05f);
    const int rise = middle.g - corner.g;
    if (c.highlight) {
      EXPECT_GT(rise, 30) << middle.g << " in the middle, " << corner.g << " in the corner";
    } else {
      EXPECT_LE(std::abs(rise), 1) << middle.g << " in the middle, " << corner.g << " in the corner";
    }
  }
}

// The window's picture of the frame just drawn, written to `path` (at the end of a frame,
// before it is shown, as the run's own screenshot is).
bool WriteWindowPicture(World& world, const std::string& path) {
  const Renderer* renderer = Renderer::Find(world);
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  return renderer && renderer->ReadPixels(rgba, width, height) &&
         PngFile::Write(path, rgba, width, height, error);
}

// How long a run waits for what a test waits for, in unscaled seconds; the run's own
// screenshot ends it there, so a window that never gets there fails the test instead of
// hanging it. The window events come from the X server, later under load: the tests wait
// for them to arrive rather than for a time that is usually enough.
constexpr float kDeadline = 20.0f;

// Sets the fullscreen choice a few frames in, as the settings screen or F11 does, waits until
// the window is wider than `windowedWidth` (the display's size has arrived), writes that frame
// to `path` and ends the run.
class GoFullscreen : public Behaviour {
 public:
  int windowedWidth = 0;
  std::string path;

 protected:
  void Start() override { StartRoutine(Choose()); }

 private:
  Routine Choose() {
    World& world = gameObject().world();
    for (int frame = 0; frame < 5; ++frame) co_await NextFrame{};
    DisplaySettings::Of(world).SetFullscreen(true);
    co_await WaitUntil{[&world, this] { return InputSystem::Of(world).windowSize().x > windowedWidth; }};
    co_await EndOfFrame{};
    WriteWindowPicture(world, path);
    world.RequestQuit();
  }
};

// The window opens at the stored size and place (unless the run gives a size), follows a
// fullscreen choice made while it runs, and keeps its windowed geometry in the store.
TEST(WindowLoop, TheWindowOpensAsStoredFollowsTheFullscreenChoiceAndStoresItsGeometry) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  struct Case {
    const char* what;
    std::optional<ScreenRect> stored;
    bool sizeGiven;
    bool goFullscreen;
    int width, height;  // of the screenshot
    std::optional<ScreenRect> storedAfter;
  };
  const ScreenRect place{60, 40, 400, 240};
  // Xvfb's one display is 1920x1080: a first window of 320x200 opens centred on it.
  const Case cases[] = {
      {"first launch: stored at exit", std::nullopt, false, false, 320, 200, ScreenRect{800, 440, 320, 200}},
      {"stored geometry", place, false, false, 400, 240, place},
      {"--window wins and is not stored", place, true, false, 320, 200, place},
      {"--window on a first launch", std::nullopt, true, false, 320, 200, std::nullopt},
      {"fullscreen chosen while running", place, false, true, 0, 0, place},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cranked::test::TestWorld w;
    BuildScene();
    if (c.stored) DisplaySettings::Of(w.world()).StoreWindow(*c.stored);
    cranked::test::TempDir dir;
    const std::string path = (dir / "window.png").string();
    WindowOptions options;
    options.width = 320;
    options.height = 200;
    options.sizeGiven = c.sizeGiven;
    options.screenshotPath = path;
    options.screenshotAfter = 0.5f;
    if (c.goFullscreen) {
      auto& chooser = GameObject::Create("Chooser").AddComponent<GoFullscreen>();
      chooser.windowedWidth = c.stored->width;
      chooser.path = path;
      options.screenshotPath = (dir / "deadline.png").string();
      options.screenshotAfter = kDeadline;
    }
    ASSERT_EQ(RunWindowLoop(w.world(), options), 0);
    Picture pic(path);
    ASSERT_TRUE(pic.loaded()) << "the window did not grow within " << kDeadline << " s";
    if (c.goFullscreen) {
      EXPECT_GT(pic.width(), 400) << "the whole display";
      EXPECT_EQ(PreferenceFile::Of(w.world()).ReadInt(DisplaySettings::kFullscreenKey), 1);
    } else {
      EXPECT_EQ(pic.width(), c.width);
      EXPECT_EQ(pic.height(), c.height);
    }
    // The windowed geometry at the end (fullscreen keeps the windowed one).
    EXPECT_EQ(DisplaySettings::Of(w.world()).storedWindow(), c.storedAfter);
  }
}

// Presses F12 once, a few frames in, as a player would; once the screenshot is written, waits
// for the next frame (the first with the note) and writes it to `path` before ending the run.
class PressF12 : public Behaviour {
 public:
  std::string path;

 protected:
  void Start() override { StartRoutine(Press()); }

 private:
  Routine Press() {
    World& world = gameObject().world();
    auto& input = InputSystem::Of(world);
    for (int frame = 0; frame < 5; ++frame) co_await NextFrame{};
    input.SetKey(Key::F12, true);
    co_await NextFrame{};
    input.SetKey(Key::F12, false);
    co_await WaitUntil{[&world] { return !Screenshots::Of(world).lastPath().empty(); }};
    co_await EndOfFrame{};
    WriteWindowPicture(world, path);
    world.RequestQuit();
  }
};

// F12 writes the frame on screen to the screenshot folder, and the note saying where shows
// over the picture for the next seconds (the frame written has no note).
TEST(WindowLoop, F12SavesTheFrameAndANoteSaysWhere) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  cranked::test::TempDir dir;
  cranked::test::TestWorld w;
  BuildScene();
  const auto path = dir / "window.png";
  GameObject::Create("Player").AddComponent<PressF12>().path = path.string();
  Screenshots::Of(w.world()).folder = dir / "Cranked";
  WindowOptions options;
  options.width = 640;
  options.height = 360;
  options.screenshotPath = (dir / "deadline.png").string();
  options.screenshotAfter = kDeadline;
  ASSERT_EQ(RunWindowLoop(w.world(), options), 0);
  const std::filesystem::path shot = Screenshots::Of(w.world()).lastPath();
  ASSERT_FALSE(shot.empty()) << "no screenshot within " << kDeadline << " s";
  EXPECT_EQ(shot.parent_path(), dir / "Cranked");
  EXPECT_EQ(Screenshots::Of(w.world()).note(), "Screenshot saved to " + shot.string());
  // The dark note along the top of the window; none in the file F12 wrote.
  const auto darkAtTop = [](const Picture& pic) {
    int dark = 0;
    for (int i = 0; i < 100; ++i) {
      const Pixel p = pic.At(0.3f + 0.004f * static_cast<float>(i), 0.16f);
      if (p.r + p.g + p.b < 250) ++dark;
    }
    return dark;
  };
  Picture f12(shot.string()), screen(path.string());
  ASSERT_TRUE(f12.loaded());
  ASSERT_TRUE(screen.loaded());
  EXPECT_EQ(f12.width(), 640);
  EXPECT_EQ(f12.height(), 360);
  EXPECT_EQ(darkAtTop(f12), 0);
  EXPECT_GT(darkAtTop(screen), 20);
}

// Renders one object to pixels after a frame of the window loop has drawn.
class ObjectPicture : public Behaviour {
 public:
  Ref<GameObject> subject;
  CameraView view;
  std::vector<std::uint8_t> rgba;
  bool rendered = false;

 protected:
  void Start() override { StartRoutine(Take()); }

 private:
  Routine Take() {
    for (int frame = 0; frame < 10 && !rendered; ++frame) {
      co_await EndOfFrame{};
      Renderer* renderer = Renderer::Find(gameObject().world());
      rendered = renderer && renderer->RenderObject(*subject, view, 64, 48, rgba);
    }
  }
};

TEST(WindowLoop, AnObjectsPictureShowsThatObjectAloneOnClearAndLeavesTheWindowAlone) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (the test command starts Xvfb)";
  cranked::test::TestWorld w;
  BuildScene();  // an orange box at (0, 1, 0) in front of the camera, over a light ground
  // A blue wall right behind the box, also in view of the picture's camera.
  auto& wall = GameObject::Create("Wall");
  wall.transform().SetPosition({0, 1, 3});
  wall.AddComponent<MeshRenderer>(MeshBuilder::Box({20, 20, 0.2f}),
                                  Material::Create(Color::Hex(0x2040FF), "Wall"));
  auto& taker = GameObject::Create("Taker").AddComponent<ObjectPicture>();
  taker.subject = GameObject::Find("Box");
  taker.view.position = {0, 1, -6};
  taker.view.rotation = LookRotation({0, 0, 1});
  taker.view.fieldOfView = 30;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("cranked-object-" + std::to_string(::getpid()) + ".png"))
          .string();
  WindowOptions options;
  options.width = 320;
  options.height = 180;
  options.screenshotPath = path;
  options.screenshotAfter = 0.3f;
  ASSERT_EQ(RunWindowLoop(w.world(), options), 0);
  ASSERT_TRUE(taker.rendered);
  ASSERT_EQ(taker.rgba.size(), 64u * 48u * 4u);
  auto at = [&](int x, int y) { return &taker.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
  const std::uint8_t* middle = at(32, 24);
  EXPECT_EQ(middle[3], 255) << "the box covers the middle";
  EXPECT_GT(middle[0], middle[2] + 60) << "and is orange";
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 47}, std::pair{63, 47}})
    EXPECT_EQ(at(x, y)[3], 0) << "nothing but the box is drawn: the corner " << x << "," << y << " is clear";
  // The box's top edge lies above the middle row: the picture's rows run from the top.
  int firstRow = -1;
  for (int y = 0; y < 48 && firstRow < 0; ++y)
    if (at(32, y)[3] > 128) firstRow = y;
  EXPECT_GT(firstRow, 2);
  EXPECT_LT(firstRow, 24);
  Picture pic(path);
  ASSERT_TRUE(pic.loaded());
  const Pixel box = pic.At(0.5f, 0.5f);
  EXPECT_GT(box.r, box.g + 40) << "the window still shows its own picture";
  std::filesystem::remove(path);
}

}  // namespace
