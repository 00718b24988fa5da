/*
 * Gives each physics test a fresh world of its own, since the test framework builds a new fixture
 * per test, and drives that world by hand in fixed steps. The helpers build on one another: ground
 * and balls start as a placed object that then gets its collider and, for a ball, its body.
 * Nothing simulates until a test asks for steps. A recorder component added to an object logs the
 * callbacks it receives, in order, for later checks.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace cranked::test {

// Writes every physics callback it receives as "enter:other", "stay:other", "exit:other",
// "collision:other".
class PhysicsRecorder : public platform::Behaviour {
 public:
  std::vector<std::string> events;
  // Grows only with "collision:" entries, so an index here is not an index into events once
  // triggers are logged too.
  std::vector<platform::Collision> collisions;
  void OnTriggerEnter(platform::Collider& c) override { events.push_back("enter:" + c.gameObject().name()); }
  void OnTriggerStay(platform::Collider& c) override { events.push_back("stay:" + c.gameObject().name()); }
  void OnTriggerExit(platform::Collider& c) override { events.push_back("exit:" + c.gameObject().name()); }
  void OnCollisionEnter(const platform::Collision& c) override {
    events.push_back("collision:" + c.gameObject->name());
    collisions.push_back(c);
  }
};

// A headless world with helpers to place bodies and colliders and to run physics steps.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  platform::World& world() { return tw_.world(); }
  platform::PhysicsWorld& physics() { return platform::PhysicsWorld::Of(tw_.world()); }
  // Five steps advance 5 * 0.02 = 0.1 s; zero or less runs none.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) physics().PhysicsStep(kStep);
  }
  TestWorld& testWorld() { return tw_; }

  platform::GameObject& Object(const std::string& name, platform::Vector3 pos,
                               platform::Transform* parent = nullptr) {
    platform::GameObject& g = world().CreateObject(name, parent);
    // Sets the world position even under a parent: a child at y = 3 of a parent at y = 2 ends up 1
    // above it.
    g.transform().SetPosition(pos);
    return g;
  }
  // A static box with its top face at `top` (y), 40 m square, 1 m thick.
  platform::BoxCollider& Ground(float top = 0.0f, int layer = 0) {
    // The box is centred on its object, so half its thickness goes below: top = -20 puts the
    // centre at -20.5.
    platform::GameObject& g = Object("ground", {0, top - 0.5f, 0});
    g.SetLayer(layer);
    auto& box = g.AddComponent<platform::BoxCollider>();
    box.SetSize({40, 1, 40});
    return box;
  }
  platform::Rigidbody& Ball(const std::string& name, platform::Vector3 pos, float radius = 0.5f,
                            float mass = 1.0f) {
    platform::GameObject& g = Object(name, pos);
    g.AddComponent<platform::SphereCollider>().SetRadius(radius);
    auto& rb = g.AddComponent<platform::Rigidbody>();
    rb.SetMass(mass);
    // No angular drag, so a spin given by a test is not damped by it.
    rb.angularDrag = 0.0f;
    return rb;
  }

 private:
  TestWorld tw_;
};

}  // namespace cranked::test
