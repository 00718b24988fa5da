// The scenery's animated props: texture scrolls, the billboard sweep, spinners, the turntable.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "props/MaterialOffsetController.h"
#include "props/OffsetChanger.h"
#include "props/RampRotation.h"
#include "props/RotateObj.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::GameObject;
using platform::Material;
using platform::Vector2;
using platform::Vector3;

// An object drawn with two materials, so material indices matter.
GameObject& Prop(const char* name) {
  GameObject& g = GameObject::Create(name);
  auto& r =
      g.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box({1, 1, 1}, platform::Color::White()),
                                             Material::Create(platform::Color::White(), "First"));
  r.SetMaterial(Material::Create(platform::Color::White(), "Second"), 1);
  return g;
}

TEST(RotateObj, SpinsAboutItsOwnAxesAndStandsStillWithoutSpeedOrAxis) {
  struct Case {
    const char* what;
    float speed;
    Vector3 axis;
    float expectedYaw;  // degrees after one second, about the object's own (tilted) up
  } cases[] = {
      {"default", 30.0f, {0, 1, 0}, 30.0f},
      {"backwards", -45.0f, {0, 1, 0}, -45.0f},
      {"speed 0", 0.0f, {0, 1, 0}, 0.0f},
      {"zero axis", 90.0f, {0, 0, 0}, 0.0f},
  };
  for (const auto& c : cases) {
    test::TestWorld tw;
    GameObject& g = GameObject::Create("Fan");
    const platform::Quaternion start = platform::rot(20.0f, 0.0f, 10.0f);  // tilted: own axes differ
    g.transform().SetLocalRotation(start);
    auto& spin = g.AddComponent<RotateObj>();
    spin.rotationSpeed = c.speed;
    spin.rotationAxis = c.axis;
    tw.Frames(60);
    const platform::Quaternion expected = start * platform::rot(0.0f, c.expectedYaw, 0.0f);
    EXPECT_NEAR(std::abs(glm::dot(g.transform().localRotation(), expected)), 1.0f, 1e-4f) << c.what;
    if (c.expectedYaw == 0.0f) {
      EXPECT_EQ(g.transform().localRotation(), start) << c.what << ": touched";
    }
  }
}

TEST(MaterialOffsetController, ScrollsItsMaterialByGameTimeAndKeepsTheVerticalOffsetZero) {
  struct Case {
    bool invert;
    int index;
    float direction;
  } cases[] = {{false, 0, 1.0f}, {true, 0, -1.0f}, {false, 1, 1.0f}};
  for (const auto& c : cases) {
    test::TestWorld tw;
    GameObject& g = Prop("Belt");
    auto& scroll = g.AddComponent<MaterialOffsetController>();
    scroll.scrollSpeed = 0.25f;
    scroll._invert = c.invert;
    scroll.Arraylist = c.index;
    tw.Frames(120);
    auto* r = g.GetComponent<platform::MeshRenderer>();
    const Vector2 offset = r->material(static_cast<std::size_t>(c.index))->textureOffset();
    const float t = platform::Time::time();
    EXPECT_NEAR(offset.x, c.direction * 0.25f * t, 1e-4f) << c.invert;
    EXPECT_GT(t, 1.9f);
    EXPECT_EQ(offset.y, 0.0f);
    // The other material stays put.
    EXPECT_EQ(r->material(static_cast<std::size_t>(1 - c.index))->textureOffset(), Vector2(0.0f));
    // Paused, the scroll stops.
    platform::Time::SetTimeScale(0.0f);
    tw.Frames(30);
    EXPECT_NEAR(r->material(static_cast<std::size_t>(c.index))->textureOffset().x, c.direction * 0.25f * t,
                0.25f * 0.02f);
  }
}

TEST(OffsetChanger, SweepsThreeToZeroOverSixSecondsThenOneToZeroEveryTwo) {
  test::TestWorld tw;
  GameObject& g = Prop("Billboard");
  auto& banner = g.AddComponent<OffsetChanger>();
  Material* m = g.GetComponent<platform::MeshRenderer>()->material(1);
  std::vector<float> offsets;  // once per frame, 60 fps
  for (int i = 0; i < 60 * 12; ++i) {
    tw.Frame();
    offsets.push_back(m->textureOffset().x);
    EXPECT_EQ(m->textureOffset().y, 0.0f);
  }
  // The first sweep starts with the first physics step.
  std::size_t first = 0;
  while (first < 3 && offsets[first] == 0.0f) ++first;
  ASSERT_LT(first, 3u);
  EXPECT_NEAR(offsets[first], 3.0f, 0.03f);
  EXPECT_NEAR(offsets[first + 180], 1.5f, 0.03f);  // half-way through it
  // Where the offset jumps back up, a sweep began: at 6 s, then every 2 s.
  std::vector<float> restarts;
  for (std::size_t i = first + 1; i < offsets.size(); ++i) {
    if (offsets[i] > offsets[i - 1] + 0.5f) {
      restarts.push_back(static_cast<float>(i) / 60.0f);
      EXPECT_NEAR(offsets[i], 1.0f, 0.02f);
      EXPECT_LT(offsets[i - 1], 0.01f);
      EXPECT_GT(offsets[i - 1], -0.02f);  // may dip just below 0, no further
    }
  }
  ASSERT_EQ(restarts.size(), 3u);
  EXPECT_NEAR(restarts[0], 6.0f, 0.1f);
  EXPECT_NEAR(restarts[1] - restarts[0], 2.0f, 0.1f);
  EXPECT_NEAR(restarts[2] - restarts[1], 2.0f, 0.1f);
  EXPECT_EQ(g.GetComponent<platform::MeshRenderer>()->material(0)->textureOffset(), Vector2(0.0f));
  EXPECT_TRUE(banner._bStartRot);
}

// A banner switched off between two sweeps and on again sweeps on: once, at its own pace.
TEST(OffsetChanger, SwitchedOffBetweenSweepsItSweepsOnWhenBack) {
  test::TestWorld tw;
  GameObject& g = Prop("Billboard");
  g.AddComponent<OffsetChanger>();
  Material* m = g.GetComponent<platform::MeshRenderer>()->material(1);
  // The offset reaches 0 (or just below) in one frame; the routine sees the sweep is over
  // at the end of the next.
  int frames = 0;
  while (!(m->textureOffset().x <= 0.0f && frames > 10) && frames < 60 * 8) {
    tw.Frame();
    ++frames;
  }
  ASSERT_LT(frames, 60 * 8);
  tw.Frame();
  for (int round = 0; round < 2; ++round) {
    g.SetActive(false);
    tw.Frames(60);
    EXPECT_LE(m->textureOffset().x, 0.0f) << round << ": nothing sweeps while off";
    g.SetActive(true);
    tw.Frames(3);
    EXPECT_NEAR(m->textureOffset().x, 0.97f, 0.03f) << round << ": the next sweep starts";
    tw.Frames(60);
    EXPECT_NEAR(m->textureOffset().x, 0.47f, 0.03f) << round << ": one sweep, at its own pace";
    // On to the frame after this sweep ends.
    while (m->textureOffset().x > 0.0f) tw.Frame();
    tw.Frame();
  }
}

TEST(RampRotation, TurnsAboutItsDownAxisByTheHorizontalDragOnly) {
  struct Case {
    const char* what;
    Vector2 look;      // right stick, which drags like the look area
    float expectSign;  // sign of the turn about the object's up axis
  } cases[] = {
      {"no drag", {0, 0}, 0.0f}, {"vertical drag only", {0, 1}, 0.0f}, {"drag right", {1, 0}, -1.0f}};
  for (const auto& c : cases) {
    test::TestWorld tw;
    GameObject& g = GameObject::Create("Turntable");
    const platform::Quaternion start = platform::rot(0.0f, 40.0f, 0.0f);
    g.transform().SetLocalRotation(start);
    g.AddComponent<RampRotation>();
    platform::InputSystem::Of(tw.world()).SetGamepadLookStick(c.look);
    tw.Frames(30);
    const float turned = platform::DeltaAngle(40.0f, platform::eul(g.transform().localRotation()).y);
    if (c.expectSign == 0.0f) {
      EXPECT_EQ(g.transform().localRotation(), start) << c.what;
    } else {
      EXPECT_GT(turned * c.expectSign, 1.0f) << c.what;
    }
  }
}

}  // namespace
}  // namespace cranked
