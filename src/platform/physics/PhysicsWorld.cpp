#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletState.h"

namespace platform {

using physics_detail::FromBt;
using physics_detail::ObjectTag;
using physics_detail::ToBt;
using physics_detail::WorldImpl;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* s = world.GetSystem<PhysicsWorld>()) return *s;
  return world.AddSystem<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) { impl_->Step(dt); }

int PhysicsWorld::substeps() const { return impl_->substeps; }
void PhysicsWorld::SetSubsteps(int n) { impl_->substeps = std::clamp(n, 1, 16); }

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(Vector3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  for (Rigidbody* rb : impl_->bodies) impl_->ApplyBodyFlags(*rb);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                 " must be within 0..31");
    return;
  }
  auto set = [&](int x, int y) {
    if (ignore)
      impl_->ignore[x] |= 1u << y;
    else
      impl_->ignore[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersCollide(a, b);
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

void PhysicsWorld::MeasureBulletTime(bool on) {
  impl_->measureBullet = on;
  impl_->bulletSeconds = 0.0;
  impl_->callbackSeconds = 0.0;
}
double PhysicsWorld::bulletSeconds() const { return impl_->bulletSeconds; }
double PhysicsWorld::callbackSeconds() const { return impl_->callbackSeconds; }

void PhysicsWorld::StepBulletOnly(float dt) {
  const int n = std::max(impl_->substeps, 1);
  impl_->world.stepSimulation(dt, n, dt / static_cast<float>(n));
}

namespace {

struct RawHit {
  float fraction;
  btVector3 normal;
  Collider* collider;
  int triangle;
};

// Whether any collider of a (non-trigger) object is on a layer of `mask`. An object with
// none can give no accepted hit, so a query skips its shapes: the bicycle's own compounds
// under a ground ray that leaves out the bicycle layer, for one.
bool AnyColliderIn(const ObjectTag& tag, LayerMask mask) {
  auto in = [mask](const Collider* c) { return c && ((mask >> c->gameObject().Layer()) & 1u) != 0; };
  if (tag.collider) return in(tag.collider);
  if (tag.compound && tag.body && tag.body->state()) {
    for (const Collider* c : tag.body->state()->children) {
      if (in(c)) return true;
    }
  }
  return false;
}

// Whether a ray from `origin` could get an accepted hit from the object: some collider on
// the mask's layers that is not a sphere the ray starts well inside. (A ray starting in a
// convex shape gets a hit at distance 0 from it at most, which RayCallback refuses, so the
// skipped test could only have been thrown away: a wheel's ground ray from its hub.)
bool RayMayHit(const btCollisionObject& obj, const ObjectTag& tag, LayerMask mask, const btVector3& origin) {
  if (!AnyColliderIn(tag, mask)) return false;
  auto startsInside = [&](const btCollisionShape* shape, const btTransform& pose) {
    if (shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    return (origin - pose.getOrigin()).length2() < btScalar(0.81) * r * r;  // within 0.9 r
  };
  auto usable = [&](const Collider* c, const btCollisionShape* shape, const btTransform& pose) {
    return c && ((mask >> c->gameObject().Layer()) & 1u) != 0 && !startsInside(shape, pose);
  };
  const btCollisionShape* shape = obj.getCollisionShape();
  if (tag.collider) return usable(tag.collider, shape, obj.getWorldTransform());
  if (!tag.compound || !tag.body || !tag.body->state() || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
    return true;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  const auto& children = tag.body->state()->children;
  if (static_cast<std::size_t>(compound->getNumChildShapes()) != children.size() ||
      compound->getLocalScaling() != btVector3(1, 1, 1)) {
    return true;
  }
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btTransform pose = obj.getWorldTransform() * compound->getChildTransform(i);
    if (usable(children[static_cast<std::size_t>(i)], compound->getChildShape(i), pose)) return true;
  }
  return false;
}

// Ray results filtered per collider (a body's compound holds colliders of several layers),
// skipping triggers and convex shapes the ray starts inside.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  const WorldImpl* impl = nullptr;
  LayerMask mask = 0;
  float length = 0;
  bool all = false;
  bool any = false;  // the first accepted hit will do: the walk stops there
  std::vector<RawHit>* hits = nullptr;
  btVector3 origin{0, 0, 0};
  btVector3 delta{0, 0, 0};  // the whole ray, origin to end
  RawHit best{1.0f, {0, 1, 0}, nullptr, -1};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    if (!tag || tag->trigger || !RayMayHit(*obj, *tag, mask, origin)) return false;
    // With a hit in hand, an object whose bounds the ray only enters beyond it cannot give
    // a nearer one (Bullet keeps only strictly nearer hits): its shape test is skipped.
    if (!all && EntryFraction(proxy->m_aabbMin, proxy->m_aabbMax) >= m_closestHitFraction) return false;
    // Bullet is only asked for the tests it cannot do better itself; the callback is never
    // const.
    switch (obj->getCollisionShape()->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        const_cast<RayCallback*>(this)->RayBox(
            *obj, *static_cast<const btBoxShape*>(obj->getCollisionShape()), obj->getWorldTransform());
        return false;
      case COMPOUND_SHAPE_PROXYTYPE:
        // A static box set (a body's compound, which has no collider of its own, is Bullet's).
        if (!tag->collider) return true;
        const_cast<RayCallback*>(this)->RayBoxSet(*obj);
        return false;
      case TRIANGLE_MESH_SHAPE_PROXYTYPE:
        // Every hit of the mesh (RaycastAll) is Bullet's to list.
        if (all || !tag->collider || !tag->collider->state()->mesh) return true;
        const_cast<RayCallback*>(this)->RayMesh(*obj, *tag->collider->state());
        return false;
      default:
        return true;
    }
  }

  // A static mesh's hit from its ray columns (see MeshRayGrid), made at its first ray.
  void RayMesh(const btCollisionObject& obj, const physics_detail::ColliderState& s) {
    if (!s.rayGrid) {
      s.rayGrid = std::make_unique<physics_detail::MeshRayGrid>(
          *s.mesh, obj.getCollisionShape()->getLocalScaling(), s.rayCell);
    }
    const btTransform toLocal = obj.getWorldTransform().inverse();
    physics_detail::MeshRayGrid::Hit h;
    if (!s.rayGrid->Cast(toLocal * origin, toLocal * (origin + delta), m_closestHitFraction, h)) return;
    btCollisionWorld::LocalShapeInfo part;
    part.m_shapePart = 0;
    part.m_triangleIndex = h.triangle;
    btCollisionWorld::LocalRayResult r(&obj, &part, obj.getWorldTransform().getBasis() * h.normal,
                                       h.fraction);
    addSingleResult(r, true);
  }

  // A box's hit by the slab test: exact, where Bullet's convex cast iterates to a tolerance
  // (every wheel's ray crosses the level's ground box, so this is most of the game's ray
  // cost). A ray starting inside the box gets no hit, as from any convex shape.
  void RayBox(const btCollisionObject& obj, const btBoxShape& box, const btTransform& pose) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 o = pose.invXform(origin);
    const btVector3 d = pose.getBasis().transpose() * delta;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
      if (d[k] == 0) {
        if (o[k] < -half[k] || o[k] > half[k]) return;
        continue;
      }
      btScalar t0 = (-half[k] - o[k]) / d[k], t1 = (half[k] - o[k]) / d[k];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = k;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return;
    }
    if (axis < 0 || !(enter < m_closestHitFraction)) return;
    btVector3 normal(0, 0, 0);
    normal[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult r(&obj, nullptr, pose.getBasis() * normal, enter);
    addSingleResult(r, true);
  }

  // A box set's hits: each box the ray's path meets in the set's own tree, by the slab test
  // as a lone box gets.
  void RayBoxSet(const btCollisionObject& obj) {
    const auto& set = *static_cast<const btCompoundShape*>(obj.getCollisionShape());
    const btDbvt* tree = set.getDynamicAabbTree();
    if (!tree || !tree->m_root) return;
    struct Visit final : btDbvt::ICollide {
      RayCallback* ray;
      const btCollisionObject* obj;
      const btCompoundShape* set;
      void Process(const btDbvtNode* leaf) override {
        const int i = leaf->dataAsInt;
        ray->RayBox(*obj, *static_cast<const btBoxShape*>(set->getChildShape(i)),
                    obj->getWorldTransform() * set->getChildTransform(i));
      }
    } visit;
    visit.ray = this;
    visit.obj = &obj;
    visit.set = &set;
    const btTransform toLocal = obj.getWorldTransform().inverse();
    btDbvt::rayTest(tree->m_root, toLocal * origin, toLocal * (origin + delta), visit);
  }

  // Where along the ray (0..1 of its length) it enters the box; past 1 when it misses.
  btScalar EntryFraction(const btVector3& lo, const btVector3& hi) const {
    btScalar enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
      const btScalar o = origin[k], d = delta[k];
      if (d == 0) {
        if (o < lo[k] || o > hi[k]) return 2;
        continue;
      }
      btScalar t0 = (lo[k] - o) / d, t1 = (hi[k] - o) / d;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return 2;
    }
    // A little short of the true entry, so rounding can never skip a shape that reaches
    // in front of the hit in hand.
    return std::max(btScalar(0), enter - btScalar(1e-4));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* tag = static_cast<const ObjectTag*>(r.m_collisionObject->getUserPointer());
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = impl->ColliderOf(r.m_collisionObject, tag && tag->compound ? index : -1);
    if (!c) return m_closestHitFraction;
    if (((mask >> c->gameObject().Layer()) & 1u) == 0) return m_closestHitFraction;
    if (c->state()->convex && r.m_hitFraction * length < 1e-5f) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const RawHit hit{r.m_hitFraction, n.normalized(), c, c->state()->convex ? -1 : index};
    if (all) {
      hits->push_back(hit);
      return m_closestHitFraction;
    }
    best = hit;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

// A finite ray length that reaches past every object (Bullet needs an end point; a huge
// one would cost precision in the hit fraction).
float RayLength(const WorldImpl& impl, const btVector3& origin, float maxDistance) {
  btVector3 lo, hi;
  const_cast<btDbvtBroadphase&>(impl.broadphase).getBroadphaseAabb(lo, hi);
  // Every point has a corner at least half the diagonal away: a ray well short of that is
  // its own length (most rays are short ones under wheels).
  if (maxDistance <= 0.25f * (hi - lo).length()) return maxDistance;
  float reach = 0;
  for (int i = 0; i < 8; ++i) {
    const btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
    reach = std::max(reach, (corner - origin).length());
  }
  reach += 1.0f;
  return std::isfinite(maxDistance) ? std::min(maxDistance, reach) : reach;
}

// The broadphase's tree walked for a ray, the nearer child first, leaving out every box the
// ray enters beyond the nearest hit in hand. (Bullet's own walk keeps the ray's whole length
// to the end, so it visits every object along the ray however near the first hit is.)
void WalkRay(const btDbvtNode* node, btScalar entry, RayCallback& cb, const btTransform& from,
             const btTransform& to) {
  const btScalar limit = cb.all ? btScalar(1) : cb.m_closestHitFraction;
  if (entry >= limit || limit == 0 || (cb.any && cb.best.collider)) return;
  if (node->isleaf()) {
    auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (cb.needsCollision(proxy)) {
      btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                      object->getWorldTransform(), cb);
    }
    return;
  }
  const btDbvtNode* a = node->childs[0];
  const btDbvtNode* b = node->childs[1];
  btScalar ea = cb.EntryFraction(a->volume.Mins(), a->volume.Maxs());
  btScalar eb = cb.EntryFraction(b->volume.Mins(), b->volume.Maxs());
  if (eb < ea) {
    std::swap(a, b);
    std::swap(ea, eb);
  }
  WalkRay(a, ea, cb, from, to);
  WalkRay(b, eb, cb, from, to);
}

void CastRay(const WorldImpl& impl, Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
             RayCallback& cb, btVector3& from, btVector3& dir) {
  from = ToBt(origin);
  dir = ToBt(direction).normalized();
  cb.impl = &impl;
  cb.mask = mask;
  cb.origin = from;
  cb.length = RayLength(impl, from, maxDistance);
  cb.m_flags =
      btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  const btVector3 to = from + dir * cb.length;
  cb.delta = to - from;
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  auto& broadphase = const_cast<btDbvtBroadphase&>(impl.broadphase);
  for (const btDbvt& tree : broadphase.m_sets) {
    if (tree.m_root)
      WalkRay(tree.m_root, cb.EntryFraction(tree.m_root->volume.Mins(), tree.m_root->volume.Maxs()), cb,
              fromT, toT);
  }
}

void Fill(const RawHit& h, const btVector3& from, const btVector3& dir, float length, RaycastHit& out) {
  out.distance = h.fraction * length;
  out.point = FromBt(from + dir * out.distance);
  out.normal = FromBt(h.normal);
  out.triangleIndex = h.triangle;
  out.collider = h.collider;
  out.rigidbody = h.collider->state()->owner;
}

bool UsableRay(Vector3 direction, float maxDistance) {
  return glm::dot(direction, direction) > 1e-12f && maxDistance > 0 && !std::isnan(maxDistance);
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask) const {
  if (!UsableRay(direction, maxDistance)) return false;
  // A long ray is tried near its origin first: the nearest hit is usually there, and both
  // the broadphase and a mesh's tree walk every node the whole ray's bounds touch. Only a
  // ray with nothing near is cast again at its full length.
  constexpr float kNearReach = 10.0f;  // metres
  RayCallback cb;
  btVector3 from, dir;
  if (maxDistance > 2.0f * kNearReach) {
    CastRay(*impl_, origin, direction, kNearReach, layerMask, cb, from, dir);
    if (cb.best.collider) {
      Fill(cb.best, from, dir, cb.length, hit);
      return true;
    }
    cb = RayCallback{};
  }
  CastRay(*impl_, origin, direction, maxDistance, layerMask, cb, from, dir);
  if (!cb.best.collider) return false;
  Fill(cb.best, from, dir, cb.length, hit);
  return true;
}

bool PhysicsWorld::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance,
                              LayerMask layerMask) const {
  if (!UsableRay(direction, maxDistance)) return false;
  RayCallback cb;
  cb.any = true;
  btVector3 from, dir;
  CastRay(*impl_, origin, direction, maxDistance, layerMask, cb, from, dir);
  return cb.best.collider != nullptr;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                              std::vector<RaycastHit>& out) const {
  out.clear();
  if (!UsableRay(direction, maxDistance)) return;
  std::vector<RawHit> hits;
  RayCallback cb;
  cb.all = true;
  cb.hits = &hits;
  btVector3 from, dir;
  CastRay(*impl_, origin, direction, maxDistance, layerMask, cb, from, dir);
  std::sort(hits.begin(), hits.end(),
            [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
  out.resize(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) Fill(hits[i], from, dir, cb.length, out[i]);
}

namespace {

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const WorldImpl* impl = nullptr;
  LayerMask mask = 0;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj == probe) return true;
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    return tag && !tag->trigger && AnyColliderIn(*tag, mask);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    const bool probeIs0 = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = impl->ColliderOf(other, probeIs0 ? index1 : index0);
    if (!c || ((mask >> c->gameObject().Layer()) & 1u) == 0) return 0;
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask layerMask,
                                 std::vector<Collider*>& out) const {
  out.clear();
  if (!(radius > 0)) return;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.impl = impl_.get();
  cb.mask = layerMask;
  cb.probe = &probe;
  cb.out = &out;
  impl_->world.contactTest(&probe, cb);
}

}  // namespace platform
