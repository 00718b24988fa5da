#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace cranked::test {
namespace {

// A thin gate crossed at speed is announced once in and once out, whatever the frame time the
// loop accepts: overlaps are gathered after every physics substep, not once per frame, so a
// long frame's many steps cannot carry a bicycle past a finish line unheard.
TEST(TriggerSweep, AThinGateCrossedFastIsEnteredAndLeftOnceAtEveryFrameTime) {
  const float frameTimes[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.25f, 1.0f / 3.0f};
  const float speeds[] = {5.0f, 30.0f, 60.0f};  // m/s; a bicycle's top speed is at most 60
  for (float ft : frameTimes) {
    for (float speed : speeds) {
      SCOPED_TRACE("frame time " + std::to_string(ft) + " s, " + std::to_string(speed) + " m/s");
      TestWorld tw;
      platform::PhysicsWorld::Of(tw.world()).SetGravity({0, 0, 0});
      platform::GameObject& gate = tw.world().CreateObject("gate");
      gate.transform().SetPosition({0, 0, 10});
      auto& box = gate.AddComponent<platform::BoxCollider>();
      box.SetSize({4, 4, 0.2f});
      box.SetIsTrigger(true);
      auto& heard = gate.AddComponent<PhysicsRecorder>();
      platform::GameObject& rider = tw.world().CreateObject("rider");
      rider.transform().SetPosition({0, 0, 0});
      rider.AddComponent<platform::SphereCollider>().SetRadius(0.2f);
      auto& body = rider.AddComponent<platform::Rigidbody>();
      body.SetVelocity({0, 0, speed});
      tw.Seconds(30.0f / speed + 0.5f, ft);
      std::vector<std::string> crossings;
      for (const std::string& e : heard.events)
        if (!e.starts_with("stay:")) crossings.push_back(e);
      EXPECT_EQ(crossings, (std::vector<std::string>{"enter:rider", "exit:rider"}));
      EXPECT_GT(body.position().z, 20.0f);
    }
  }
}

}  // namespace
}  // namespace cranked::test
