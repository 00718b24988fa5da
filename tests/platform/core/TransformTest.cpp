#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
Quaternion Yaw(float deg) { return glm::angleAxis(glm::radians(deg), Vector3(0, 1, 0)); }
}  // namespace

TEST(Transform, ParentChainAndConversions) {
  cranked::test::TestWorld tw;
  GameObject& p = GameObject::Create("p");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetRotation(Yaw(90));
  p.transform().SetLocalScale({2, 2, 2});
  GameObject& c = GameObject::Create("c", &p.transform());
  c.transform().SetLocalPosition({0, 0, 1});
  // Forward of a parent yawed 90 degrees is +x; scale 2 doubles the offset.
  ExpectNear(c.transform().position(), {12, 0, 0});
  ExpectNear(p.transform().forward(), {1, 0, 0});
  ExpectNear(p.transform().InverseTransformPoint(c.transform().position()), {0, 0, 1});
  ExpectNear(p.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(p.transform().TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(p.transform().InverseTransformVector({2, 0, 0}), {0, 0, 1});
}

TEST(Transform, ReparentingKeepsOrDropsTheWorldPlacement) {
  cranked::test::TestWorld tw;
  GameObject& a = GameObject::Create("a");
  a.transform().SetPosition({5, 1, 0});
  a.transform().SetRotation(Yaw(30));
  GameObject& b = GameObject::Create("b");
  b.transform().SetPosition({1, 2, 3});
  b.transform().SetParent(&a.transform(), true);
  ExpectNear(b.transform().position(), {1, 2, 3});
  GameObject& c = GameObject::Create("c");
  c.transform().SetLocalPosition({1, 0, 0});
  c.transform().SetParent(&a.transform(), false);
  ExpectNear(c.transform().localPosition(), {1, 0, 0});
  EXPECT_EQ(a.transform().Find("b"), &b.transform());
  b.transform().SetParent(&b.transform());  // cycles are refused
  EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  cranked::test::TestWorld tw;
  GameObject& g = GameObject::Create("g");
  g.transform().SetPosition({0, 0, 0});
  g.transform().LookAt({3, 0, 0});
  ExpectNear(g.transform().forward(), {1, 0, 0});
  ExpectNear(g.transform().up(), {0, 1, 0});
  g.transform().LookAt({0, 5, 0});  // straight up still gives a valid rotation
  ExpectNear(g.transform().forward(), {0, 1, 0});
}

// World values are kept between reads; whatever moves (the object, a parent, a grandparent,
// the chain itself, a scale that stretches one axis only), a read must give what walking the
// chain gives.
TEST(Transform, KeptWorldValuesFollowEveryChangeUpTheChain) {
  cranked::test::TestWorld tw;
  GameObject& root = GameObject::Create("root");
  GameObject& mid = GameObject::Create("mid", &root.transform());
  GameObject& leaf = GameObject::Create("leaf", &mid.transform());
  GameObject& other = GameObject::Create("other");
  Transform& r = root.transform();
  Transform& m = mid.transform();
  Transform& l = leaf.transform();
  Transform& o = other.transform();
  m.SetLocalPosition({0, 1, 0});
  l.SetLocalPosition({0, 0, 2});
  o.SetPosition({-3, 0, 0});

  // The chain walked by hand: rotation and scale composed from the root down, position as
  // TransformPoint carries the local origin up.
  auto walkedRotation = [](const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    Quaternion q = chain.back()->localRotation();
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
      q = glm::normalize(q * (*it)->localRotation());
    return q;
  };
  auto walkedPosition = [](const Transform& t) {
    Vector3 p{0, 0, 0};
    for (const Transform* c = &t; c; c = c->parent())
      p = c->localRotation() * (c->localScale() * p) + c->localPosition();
    return p;
  };
  auto walkedScale = [](const Transform& t) {
    Vector3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s = p->localScale() * s;
    return s;
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"root moves",
       [&] {
         r.SetPosition({4, 0, 0});
       }},
      {"root turns", [&] { r.SetRotation(Yaw(90)); }},
      {"root grows",
       [&] {
         r.SetLocalScale({2, 2, 2});
       }},
      {"mid turns", [&] { m.SetLocalRotation(Yaw(-30)); }},
      {"mid moves in world",
       [&] {
         m.SetPosition({1, 1, 1});
       }},
      {"leaf turns", [&] { l.SetRotation(Yaw(10)); }},
      {"mid moves under other", [&] { m.SetParent(&o, true); }},
      {"other turns", [&] { o.SetRotation(Yaw(45)); }},
      {"mid becomes a root", [&] { m.SetParent(nullptr, false); }},
      {"mid moves as a root",
       [&] {
         m.SetPosition({0, 5, 0});
       }},
      {"mid returns under root", [&] { m.SetParent(&r, false); }},
      {"root turns again", [&] { r.SetRotation(Yaw(-60)); }},
      {"root stretches",
       [&] {
         r.SetLocalScale({1, 3, 0.5f});
       }},
      {"mid turns under the stretch",
       [&] { m.SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(Vector3(1, 1, 0)))); }},
      {"root is even again",
       [&] {
         r.SetLocalScale({1.5f, 1.5f, 1.5f});
       }},
  };
  // Read first so values are kept (all of them, the leaf's rotation only, the middle's
  // position only, or none), then change, then read again: what is kept below must never
  // outlive a change above.
  enum Kept { kAll, kLeafRotation, kMidPosition, kNone };
  for (const Kept kept : {kAll, kLeafRotation, kMidPosition, kNone}) {
    m.SetParent(&r, false);
    for (Transform* t : {&r, &m, &l, &o}) {
      t->SetLocalRotation(kIdentityRotation);
      t->SetLocalScale({1, 1, 1});
    }
    r.SetLocalPosition({0, 0, 0});
    m.SetLocalPosition({0, 1, 0});
    l.SetLocalPosition({0, 0, 2});
    o.SetLocalPosition({-3, 0, 0});
    for (const auto& [what, change] : changes) {
      // Drop every kept value (the checks below read them all), then keep just the chosen ones.
      for (Transform* t : {&r, &m, &o}) t->SetLocalPosition(t->localPosition());
      if (kept == kAll) (void)l.position();
      if (kept == kAll || kept == kLeafRotation) (void)l.rotation();
      if (kept == kAll || kept == kMidPosition) (void)m.position();
      change();
      for (const Transform* t : {&m, &l}) {
        SCOPED_TRACE(std::string(what) + ": " + t->gameObject().name() + " with reads " +
                     std::to_string(kept));
        ExpectNear(t->position(), walkedPosition(*t), 1e-5f);
        ExpectNear(t->TransformPoint({0.5f, -1, 2}), walkedPosition(*t) + t->TransformVector({0.5f, -1, 2}),
                   1e-5f);
        ExpectNear(t->InverseTransformPoint(walkedPosition(*t)), {0, 0, 0}, 1e-5f);
        EXPECT_EQ(t->rotation(), walkedRotation(*t)) << what << ": " << t->gameObject().name();
        EXPECT_EQ(t->lossyScale(), walkedScale(*t)) << what << ": " << t->gameObject().name();
      }
    }
  }
}
