/*
 * Checks which camera counts as the main one, how points project, and which view a camera shows
 * while a director drives it. The director cases place virtual cameras, advance the world frame by
 * frame and then read the camera's view, which can differ from the camera's own transform. A
 * zero-length frame lets the director pick up a change of target without moving the blend on, so
 * the timed frames after it start from a known point.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/VirtualCamera.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
  cranked::test::TestWorld w;
  EXPECT_EQ(Camera::main(), nullptr);
  auto& first = GameObject::Create("Minimap").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &first);
  auto& tagged = GameObject::Create("Gameplay");
  tagged.SetTag("MainCamera");
  auto& cam = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &cam);
  cam.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);
  // The object goes inactive before the component is enabled again, so only the object's state can
  // keep this camera from being main.
  tagged.SetActive(false);
  cam.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &first) << "an inactive object's camera is not main";
}

TEST(Camera, ProjectionKeepsRightOnTheRightAndAheadInFront) {
  cranked::test::TestWorld w;
  auto& go = GameObject::Create("Cam");
  auto& cam = go.AddComponent<Camera>();
  go.transform().SetPosition({0, 1, -10});
  struct Case {
    Vector3 point;
    float ndcX, ndcY;
    bool visible;
  };
  // From height 1 and z -10, the first three points lie 10 units ahead and 3 to the right, left or
  // above; the last is 10 behind. ndcX and ndcY give only the expected sign, and 0 leaves that
  // axis unchecked.
  for (const Case c : {Case{{3, 1, 0}, 1, 0, true}, Case{{-3, 1, 0}, -1, 0, true},
                       Case{{0, 4, 0}, 0, 1, true}, Case{{0, 1, -20}, 0, 0, false}}) {
    const Vector4 clip = cam.WorldToClip(c.point, 16.0f / 9.0f);
    // A point is in view when w is positive and z lies strictly between -w and w; the x and y
    // limits are not part of this test.
    EXPECT_EQ(clip.w > 0 && clip.z > -clip.w && clip.z < clip.w, c.visible);
    if (!c.visible) continue;
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    if (c.ndcX != 0) {
      EXPECT_GT(x * c.ndcX, 0.0f) << c.point.x;
    }
    if (c.ndcY != 0) {
      EXPECT_GT(y * c.ndcY, 0.0f) << c.point.y;
    }
  }
  // Farther points get larger depth.
  const Vector4 nearP = cam.WorldToClip({0, 1, 0}, 1.0f), farP = cam.WorldToClip({0, 1, 100}, 1.0f);
  // The points are 10 and 110 units ahead, so both have a positive w and the divided depths can be
  // compared.
  EXPECT_LT(nearP.z / nearP.w, farP.z / farP.w);
}

// Holds a main camera with a director on the same object, in a world that is a member and
// therefore exists before the constructor body creates objects. The camera's own field of view is
// 30 and that of the virtual cameras 50, so the field of view also tells whose view is shown.
class DirectorTest : public ::testing::Test {
 protected:
  DirectorTest() {
    auto& go = GameObject::Create("BicycleCamera");
    go.SetTag("MainCamera");
    go.transform().SetPosition({0, 2, 0});
    camera = &go.AddComponent<Camera>();
    camera->fieldOfView = 30;
    director = &go.AddComponent<CameraDirector>();
    director->blendTime = 1.0f;
  }
  VirtualCamera& Virtual(const char* name, Vector3 at, int priority, bool active = true) {
    auto& go = GameObject::Create(name);
    go.transform().SetPosition(at);
    auto& v = go.AddComponent<VirtualCamera>();
    v.priority = priority;
    v.fieldOfView = 50;
    go.SetActive(active);
    return v;
  }
  cranked::test::TestWorld w;
  Camera* camera = nullptr;
  CameraDirector* director = nullptr;
};

TEST_F(DirectorTest, ShowsTheHighestPriorityLiveCamera) {
  struct Case {
    std::vector<int> priorities;
    std::vector<bool> active;
    int expect;
  };  // -1: own view
  const std::vector<Case> cases = {
      {{}, {}, -1},
      {{10}, {false}, -1},
      {{10, 20, 5}, {true, true, true}, 1},
      {{10, 20, 5}, {true, false, true}, 0},
      {{10, 10}, {true, true}, 1},  // equal: the one that went live last
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    cranked::test::TestWorld fresh;
    auto& go = GameObject::Create("Cam");
    go.AddComponent<Camera>();
    auto& d = go.AddComponent<CameraDirector>();
    std::vector<VirtualCamera*> vc;
    for (std::size_t i = 0; i < cases[k].priorities.size(); ++i) {
      auto& o = GameObject::Create("V" + std::to_string(i));
      // Cameras stand at x 10, 20, 30, so the view's x tells which one is shown. With priorities
      // 10, 20, 5 all active, index 1 wins and x is 20; the camera's own view stays at 0.
      o.transform().SetPosition({static_cast<float>(i + 1) * 10, 0, 0});
      vc.push_back(&o.AddComponent<VirtualCamera>());
      vc.back()->priority = cases[k].priorities[i];
      o.SetActive(cases[k].active[i]);
    }
    fresh.Frame();
    const int expect = cases[k].expect;
    EXPECT_EQ(d.target(), expect < 0 ? nullptr : vc[expect]);
    EXPECT_FLOAT_EQ(go.GetComponent<Camera>()->view().position.x,
                    expect < 0 ? 0.0f : static_cast<float>(expect + 1) * 10);
  }
}

TEST_F(DirectorTest, CutsToTheIntroCameraThenBlendsAndLetsGoWhenSwitchedOff) {
  auto& intro = Virtual("StartCam", {0, 10, -20}, 10);
  w.Frame();
  EXPECT_EQ(camera->view().position, Vector3(0, 10, -20)) << "the first camera is a cut";
  EXPECT_FLOAT_EQ(camera->view().fieldOfView, 50);

  // The race starts: director off, the camera's own transform drives the view at once.
  director->SetEnabled(false);
  intro.gameObject().SetActive(false);
  w.Frame();
  EXPECT_EQ(camera->view().position, Vector3(0, 2, 0));
  EXPECT_FLOAT_EQ(camera->view().fieldOfView, 30);
  // No frame runs between this move and the check, so the view has to follow the transform
  // directly.
  camera->transform().SetPosition({0, 2, 50});  // the chase camera moves it
  EXPECT_EQ(camera->view().position, Vector3(0, 2, 50));

  // The finish: the win camera goes live and the director comes back on; the view blends
  // from the chase view to the win camera over the blend time, eased.
  auto& win = Virtual("WinCam", {0, 2, 60}, 10);
  director->SetEnabled(true);
  w.Frame(0.0f);
  EXPECT_TRUE(director->blending());
  EXPECT_EQ(director->target(), &win);
  struct Step {
    float dt;
    float z;
  };
  // The steps follow t * t * (3 - 2t) over the one-second blend from z 50 to 60: t 0.25 gives
  // 0.15625, so 51.5625, then 55 and 58.4375. The fifth step runs past the end and must stay at
  // 60.
  for (const Step s : {Step{0.25f, 50 + 10 * 0.15625f}, Step{0.25f, 55.0f}, Step{0.25f, 50 + 10 * 0.84375f},
                       Step{0.25f, 60.0f}, Step{0.25f, 60.0f}}) {
    w.Frame(s.dt);
    EXPECT_NEAR(camera->view().position.z, s.z, 1e-3f);
  }
  EXPECT_FALSE(director->blending());
  EXPECT_FLOAT_EQ(camera->view().fieldOfView, 50);
  EXPECT_EQ(camera->transform().position(), Vector3(0, 2, 50)) << "the transform is left alone";
}

TEST_F(DirectorTest, ABetterCameraMidBlendBlendsOnFromWhatIsShown) {
  Virtual("Low", {0, 0, 0}, 1);
  w.Frame();
  auto& high = Virtual("High", {0, 0, 100}, 5);
  w.Frame(0.0f);
  w.Frames(2, 0.25f);  // half of the blend time
  const float mid = camera->view().position.z;
  EXPECT_NEAR(mid, 50.0f, 1e-3f);
  // The new blend has to start at z 50, where the view is now; starting from High's own position
  // would make it jump to 100.
  high.gameObject().SetActive(false);  // back to Low, starting from the halfway view
  w.Frame(0.0f);
  EXPECT_NEAR(camera->view().position.z, mid, 1e-3f);
  w.Frames(4, 0.25f);
  EXPECT_NEAR(camera->view().position.z, 0.0f, 1e-3f);
  GameObject::Destroy(*GameObject::Find("Low"));
  // The zero-length frame lets the director notice that its last camera is gone; the four quarter
  // seconds then cover the whole blend time.
  w.Frame(0.0f);
  w.Frames(4, 0.25f);
  EXPECT_NEAR(camera->view().position.z, 0.0f, 1e-3f) << "no live camera: the own view";
  EXPECT_EQ(director->target(), nullptr);
}

}  // namespace
