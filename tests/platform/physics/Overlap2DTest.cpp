#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

using platform::Collider2D;

class Counter : public platform::Behaviour {
 public:
  int entered = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++entered; }
};

// A pointer circle passing over the segment boxes of a turning wheel: one enter per
// segment it reaches, none while it stays over one.
TEST(Physics2DTest, EnterOnceWhenShapesBeginToOverlap) {
  TestWorld tw;
  auto& wheel = tw->CreateObject("wheel");
  auto& segment = tw->CreateObject("segment", &wheel.transform());
  segment.transform().SetLocalPosition({100, 0, 0});
  auto& box = segment.AddComponent<Collider2D>();
  box.shape = Collider2D::Shape::Box;
  box.size = {40, 10};
  auto& segCount = segment.AddComponent<Counter>();
  auto& pointer = tw->CreateObject("pointer");
  pointer.transform().SetPosition({0, 100, 0});
  auto& circle = pointer.AddComponent<Collider2D>();
  circle.radius = 8;
  auto& ptrCount = pointer.AddComponent<Counter>();
  auto& p2d = platform::Physics2D::Of(tw.world());

  struct Step {
    float wheelDegrees;
    int expected;
  };
  // The segment (long along x) sits at angle 0 at radius 100; the pointer at 90°.
  for (const Step s : {Step{0, 0}, Step{80, 0}, Step{90, 1}, Step{92, 1}, Step{150, 1}, Step{450, 2}}) {
    wheel.transform().SetRotation(glm::angleAxis(glm::radians(s.wheelDegrees), platform::Vector3{0, 0, 1}));
    p2d.PhysicsStep(0.02f);
    EXPECT_EQ(segCount.entered, s.expected) << s.wheelDegrees;
    EXPECT_EQ(ptrCount.entered, s.expected) << s.wheelDegrees;
  }
  // Two solid shapes never raise it.
  circle.isTrigger = box.isTrigger = false;
  wheel.transform().SetRotation(glm::angleAxis(glm::radians(0.0f), platform::Vector3{0, 0, 1}));
  p2d.PhysicsStep(0.02f);
  wheel.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), platform::Vector3{0, 0, 1}));
  p2d.PhysicsStep(0.02f);
  EXPECT_EQ(segCount.entered, 2);
}

}  // namespace
}  // namespace cranked::test
