// Colliders and bodies of the physics world: building Bullet shapes, compounds, mass
// properties and the contact-added hook that fixes sphere contacts on triangle meshes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletState.h"

namespace platform::physics_detail {

namespace {

using platform::kPi;

// Goes through the object's tag and ColliderOf. Null covers three cases alike: an object without a
// tag, an index that names no single collider, and a collider without a material. CombineMaterials
// treats them all the same way.
const PhysicMaterial* MaterialOf(const btCollisionObject* obj, int childIndex) {
  auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
  if (!tag) return nullptr;
  const Collider* c = tag->world->ColliderOf(obj, childIndex);
  return c ? c->material().get() : nullptr;
}

// Exchanges every per-side field the mesh fix reads or writes and turns the normal round, because
// Bullet's normal points from B towards A. The distance is the same from both sides, so it stays.
// Calling it twice restores the original order.
void SwapSides(btManifoldPoint& cp) {
  std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
  std::swap(cp.m_localPointA, cp.m_localPointB);
  std::swap(cp.m_partId0, cp.m_partId1);
  std::swap(cp.m_index0, cp.m_index1);
  cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// `cp` with the triangle mesh as side B. After Bullet's internal-edge adjustment, a sphere
// contact whose normal is the triangle's face normal but whose point is not under the
// sphere's centre (the triangle ahead of a rolling wheel, touched within the contact
// threshold) is moved onto the plane straight below the centre, so the spin does not
// carry the point into a predicted penetration that kicks the wheel up.
void FixMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, int part, int index,
                    const btCollisionObjectWrapper* other) {
  // Every mesh shape of ours carries a LazyTriangleInfoMap.
  const auto* shape =
      static_cast<const btBvhTriangleMeshShape*>(mesh->getCollisionObject()->getCollisionShape());
  // The map fills in a triangle's edge data on demand, so this triangle must be prepared before
  // btAdjustInternalEdgeContacts reads its entry.
  if (auto* edges =
          static_cast<LazyTriangleInfoMap*>(const_cast<btTriangleInfoMap*>(shape->getTriangleInfoMap())))
    edges->Prepare(part, index);
  btAdjustInternalEdgeContacts(cp, mesh, other, part, index);
  // Past this point the maths holds only for a sphere against one flat triangle. Other shapes keep
  // the contact as the edge adjustment left it.
  if (other->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
  if (mesh->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return;
  const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
  btVector3 n;
  tri->calcNormal(n);
  const btTransform& tm = mesh->getWorldTransform();
  n = tm.getBasis() * n;
  // A cosine of 0.9999 is an angle of about 0.8 degrees. A contact still tilted further than that
  // from the face normal, as on a real edge, is left alone.
  if (cp.m_normalWorldOnB.dot(n) < 0.9999f) return;
  const btVector3 center = other->getWorldTransform().getOrigin();
  const btScalar radius = static_cast<const btSphereShape*>(other->getCollisionShape())->getRadius();
  // Signed distance of the sphere's centre from the triangle's plane. With a radius of 0.3 and a
  // centre 0.29 above the plane, the foot lies 0.29 below the centre, the sphere's own point 0.3
  // below it, and the distance becomes -0.01, a penetration of 1 cm.
  const btScalar height = (center - tm(tri->m_vertices1[0])).dot(n);
  const btVector3 foot = center - n * height;
  // The threshold is squared: a point within 1e-5 of the foot is already under the centre.
  if ((cp.m_positionWorldOnB - foot).length2() < btScalar(1e-10)) return;
  cp.m_normalWorldOnB = n;
  cp.m_positionWorldOnB = foot;
  cp.m_positionWorldOnA = center - n * radius;
  cp.m_distance1 = height - radius;
  // Bullet refreshes a kept contact from its local points, using the transforms of the whole
  // collision objects rather than of a triangle or compound child. Both must therefore follow the
  // moved world points, or the next refresh would bring the old contact back.
  cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(foot);
  cp.m_localPointA = other->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
}

// While a mesh is being tested, the wrapper's own shape is the single triangle and the collision
// object still holds the whole mesh, so the test has to ask the object.
bool IsMeshTriangle(const btCollisionObjectWrapper* w) {
  return w->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Adds the wall time of its scope to the world's callback sum while Bullet's time is being
// measured (benchmarks only: it reads the clock twice per call).
class CallbackStopwatch {
 public:
  // A null world_ means "not measuring". The destructor tests the same pointer, so begin_ is read
  // only when it was set here.
  explicit CallbackStopwatch(WorldImpl* world) : world_(world && world->measureBullet ? world : nullptr) {
    if (world_) begin_ = std::chrono::steady_clock::now();
  }
  ~CallbackStopwatch() {
    if (world_)
      world_->callbackSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
  }
  // A copy would add the same interval to the sum a second time.
  CallbackStopwatch(const CallbackStopwatch&) = delete;
  CallbackStopwatch& operator=(const CallbackStopwatch&) = delete;

 private:
  WorldImpl* world_;
  std::chrono::steady_clock::time_point begin_;
};

// One tag is enough, as both objects of a pair live in the same world. Null when neither object
// has a tag, which leaves the stopwatch idle.
WorldImpl* WorldOf(const btCollisionObject* a, const btCollisionObject* b) {
  if (auto* t = static_cast<const ObjectTag*>(a->getUserPointer())) return t->world;
  if (auto* t = static_cast<const ObjectTag*>(b->getUserPointer())) return t->world;
  return nullptr;
}

// Bullet calls this for each new contact point of an object that carries the custom material flag.
// The indices are compound children or mesh triangles, depending on the shape; ColliderOf looks at
// them only for a body's compound, so a triangle index does no harm there.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                  const btCollisionObjectWrapper* w1, int part1, int index1) {
  const CallbackStopwatch stopwatch(WorldOf(w0->getCollisionObject(), w1->getCollisionObject()));
  CombineMaterials(w0->getCollisionObject(), index0, w1->getCollisionObject(), index1, cp);
  if (IsMeshTriangle(w1)) {
    FixMeshContact(cp, w1, part1, index1, w0);
  } else if (IsMeshTriangle(w0)) {
    SwapSides(cp);
    FixMeshContact(cp, w0, part0, index0, w1);
    SwapSides(cp);
  }
  return true;
}

// Runs for each overlapping pair at every collision pass. FilterCallback has already refused the
// pairs that can never touch; PairAllowed judges here what may change from step to step, and only
// an allowed pair reaches the narrow phase.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  auto* t0 = static_cast<ObjectTag*>(o0->getUserPointer());
  bool allowed = true;
  {
    // Only the game's own test is timed here; Bullet's narrow phase below is Bullet's (the
    // contact-added hook inside it times itself).
    const CallbackStopwatch stopwatch(WorldOf(o0, o1));
    // A first object without a tag passes unasked, so t0 is certain to be non-null wherever
    // allowed is false.
    allowed = !t0 || t0->world->PairAllowed(o0, o1);
  }
  if (!allowed) {
    // Layers, kinematic flags and enable states can change at any time: keep the pair but
    // drop its contacts while it may not collide.
    if (pair.m_algorithm) {
      // The scratch array is shared by all pairs of the world, and resize(0) keeps its memory.
      // Clearing empties the manifolds but leaves them to their algorithm, so the solver finds no
      // old points and the pair can resume later.
      btManifoldArray& arr = t0->world->manifoldScratch;
      arr.resize(0);
      pair.m_algorithm->getAllContactManifolds(arr);
      for (int i = 0; i < arr.size(); ++i) arr[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Half extents of a box of full `size` under the object's `scale`, never quite flat.
btVector3 HalfExtents(Vector3 size, Vector3 scale) {
  // The floor is on the half extent: a size of 0 becomes a box 0.0002 thick. Its volume stays
  // above zero, which keeps its share in RebuildMass's volume weighting.
  return btVector3(std::max(std::fabs(size.x * scale.x) * 0.5f, 1e-4f),
                   std::max(std::fabs(size.y * scale.y) * 0.5f, 1e-4f),
                   std::max(std::fabs(size.z * scale.z) * 0.5f, 1e-4f));
}

btMatrix3x3 Diagonal(const btVector3& d) { return btMatrix3x3(d.x(), 0, 0, 0, d.y(), 0, 0, 0, d.z()); }

}  // namespace

void CombineMaterials(const btCollisionObject* o0, int index0, const btCollisionObject* o1, int index1,
                      btManifoldPoint& cp) {
  const PhysicMaterial* m0 = MaterialOf(o0, index0);
  const PhysicMaterial* m1 = MaterialOf(o1, index1);
  if (!m0 && !m1) {
    static const PhysicMaterial kDefault;
    cp.m_combinedFriction = kDefault.staticFriction;
    cp.m_combinedRestitution = kDefault.bounciness;
    return;
  }
  // A collider without a material is neutral: the other's values apply as they are.
  cp.m_combinedFriction = (m0 ? m0->staticFriction : 1.0f) * (m1 ? m1->staticFriction : 1.0f);
  cp.m_combinedRestitution = (m0 ? m0->bounciness : 1.0f) * (m1 ? m1->bounciness : 1.0f);
}

// Asked when two bounding boxes start to overlap; a refusal means no pair is stored at all. Only
// facts that last as long as the object belong here, such as the tag's body: a collider that
// changes owner is given a new object by AttachCollider.
bool FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* t0 = static_cast<ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  auto* t1 = static_cast<ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  if (!t0 || !t1) return true;
  if (!t0->body && !t1->body) return false;            // static with static
  if (t0->body && t0->body == t1->body) return false;  // a body with its own triggers
  return true;
}

// Scale is left out on purpose: Bullet's transforms are rigid, and AttachCollider works the scale
// into the shapes and their centres instead.
btTransform ObjectFrame(const Transform& t) { return MakeTransform(t.rotation(), t.position()); }

// Recurses to the root and folds the chain from the top down, so a new version or another parent
// at any level changes the stamp. Above the root the stamp is 0.
std::uint64_t PoseStamp(const Transform* t) { return t ? StampOnParent(PoseStamp(t->parent()), *t) : 0; }

std::uint64_t PoseStamp(const Transform& t) { return PoseStamp(&t); }

// The serial names the transform (a replacement made where a destroyed one was gets a new
// serial, where an address would be the same); the stamp never depends on the heap's layout.
std::uint64_t StampOnParent(std::uint64_t parentStamp, const Transform& t) {
  // The shift keeps the serial clear of the version up to 2^24 versions: a root with version 3 and
  // serial 1 stamps 3 + 16777216 = 16777219. Multiplying the parent's stamp makes the order of the
  // chain count, and unsigned overflow simply wraps.
  return parentStamp * 1000003u + t.version() + (t.serial() << 24);
}

// Runs in the constructor's initializer list to build config, so it must not rely on any member of
// the world. Bullet allocates both pools whole at that point and turns to the heap when one is
// full.
btDefaultCollisionConstructionInfo WorldImpl::PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

WorldImpl::WorldImpl(PhysicsWorld& o)
    : owner(o), config(PoolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  // This hook is one global for the whole process. Each world installs the same function, which
  // finds the world it works for through the objects' tags.
  gContactAddedCallback = &ContactAdded;
  dispatcher.setNearCallback(&NearCallback);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(gravity));
  world.getSolverInfo().m_numIterations = 10;
  world.getDispatchInfo().m_useContinuous = false;
  // Only moving objects get their bounds refreshed each substep; static colliders are
  // refreshed when game code moves them (SyncIn), so a level full of props costs nothing.
  world.setForceUpdateAllAabbs(false);
  current.reserve(64);
  previous.reserve(64);
  collision.contacts.reserve(4);
}

WorldImpl::~WorldImpl() {
  for (auto& [t, w] : staticWatches) {
    // The transform keeps a bare pointer to the watch, and the watch dies with staticWatches. Only
    // our own registration is cleared, since another listener may have taken its place.
    if (w->transform->poseListener() == w.get()) w->transform->SetPoseListener(nullptr);
  }
  // Components release their objects in OnDestroy; whatever is left (a World torn down
  // without destroying its objects) is removed here so Bullet never points at freed memory.
  for (int i = world.getNumConstraints() - 1; i >= 0; --i) world.removeConstraint(world.getConstraint(i));
  // Backwards, because removal moves the last element into the gap; the indices still to come stay
  // valid. Constraints go before the objects they refer to.
  for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
    world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }
}

// An object of its own names its collider in the tag. A body's compound names none, so the child
// index picks from the body's children, which RebuildMass keeps in the same order as the
// compound's shapes.
Collider* WorldImpl::ColliderOf(const btCollisionObject* obj, int childIndex) const {
  auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (tag->compound && tag->body && tag->body->state()) {
    const auto& ch = tag->body->state()->children;
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < ch.size())
      return ch[static_cast<std::size_t>(childIndex)];
    // An index out of range, such as -1, is still unambiguous when the body has a single collider.
    // With several the answer is null.
    if (ch.size() == 1) return ch[0];
  }
  return nullptr;
}

// After the layers, a trigger needs a body of any sort on either side, while two solids need at
// least one body that is not kinematic. So a kinematic platform meets a trigger but makes no
// contacts with a static floor.
bool WorldImpl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  auto* ta = static_cast<const ObjectTag*>(a->getUserPointer());
  auto* tb = static_cast<const ObjectTag*>(b->getUserPointer());
  if (!ta || !tb) return true;
  auto layer = [](const ObjectTag* t) {
    // A tag without a collider belongs to a body's compound, so its body is set. The compound goes
    // by the layer of the body's own object, whatever the layers of its child colliders' objects.
    return t->collider ? t->collider->gameObject().Layer() : t->body->gameObject().Layer();
  };
  if (!LayersCollide(layer(ta), layer(tb))) return false;
  if (ta->trigger || tb->trigger) return ta->body || tb->body;
  auto dynamic = [](const ObjectTag* t) { return t->body && !t->body->isKinematic(); };
  return dynamic(ta) || dynamic(tb);
}

// ---------------------------------------------------------------- colliders

Rigidbody* WorldImpl::DesiredOwner(const Collider& c) const {
  // The nearest body wins, starting with the collider's own object. A dying body is passed over,
  // so its colliders fall to the next body above or become static.
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb != dyingBody) return rb;
  }
  return nullptr;
}

// The state has to be complete before AttachCollider uses it. A collider that is removed and added
// again gets a new id; a second call while registered changes nothing.
void WorldImpl::AddCollider(Collider& c) {
  ColliderState& s = *c.state();
  if (s.registered) return;
  s.world = this;
  s.transform = &c.transform();
  s.id = nextColliderId++;
  s.registered = true;
  byId[s.id] = &c;
  colliders.push_back(&c);
  AttachCollider(c);
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderState& s = *c.state();
  if (!s.registered) return;
  // Overlaps end first, while the collider is still registered and still has its Bullet object.
  EndOverlaps(c);
  DetachCollider(c);
  colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
  byId.erase(s.id);
  s.registered = false;
}

// The id, the registration and the place in `colliders` stay as they are, so this may be called
// while that list is being walked.
void WorldImpl::RebuildCollider(Collider& c) {
  DetachCollider(c);
  AttachCollider(c);
}

// Settles each collider's owner anew. With a dying body, every collider it owns is detached, and
// attached again only if neither it nor any object above it is about to be destroyed. With null,
// only colliders whose nearest body has changed are rebuilt.
void WorldImpl::ReassignColliders(Rigidbody* dying) {
  dyingBody = dying;
  for (Collider* c : colliders) {
    ColliderState& s = *c->state();
    bool going = c->destroyRequested();
    for (const Transform* t = &c->transform(); t && !going; t = t->parent()) {
      going = t->gameObject().destroyRequested();
    }
    if (dying && s.owner == dying) {
      // Never keep a pointer to a body that is about to be deleted.
      DetachCollider(*c);
      if (!going) AttachCollider(*c);
      continue;
    }
    if (going) continue;
    Rigidbody* want = s.convex ? DesiredOwner(*c) : nullptr;  // meshes stay static
    if (want != s.owner) RebuildCollider(*c);
  }
  dyingBody = nullptr;
}

// Works the scale into a new shape, notes its volume and inertia per unit of mass for RebuildMass,
// then gives the collider one of three homes: a child of the owner's compound, a trigger object
// that goes with the body, or a static object. The collider must be detached beforehand.
void WorldImpl::AttachCollider(Collider& c) {
  ColliderState& s = *c.state();
  const ColliderShape d = c.Describe();
  const Transform& t = c.transform();
  const Vector3 sc = glm::abs(t.lossyScale());
  const float maxScale = std::max({sc.x, sc.y, sc.z});
  s.convex = true;
  s.volume = 0.0f;
  s.unitInertia = btVector3(0, 0, 0);
  auto axisScale = [&](int dir) { return sc[dir]; };
  // The larger of the two scales across the axis, as these shapes have one radius. For direction 1
  // (y) the others are (1+1)%3 = 2 and (1+2)%3 = 0: a scale of (2, 1, 3) gives 3 across and 1
  // along.
  auto radialScale = [&](int dir) { return std::max(sc[(dir + 1) % 3], sc[(dir + 2) % 3]); };
  auto along = [](int dir, float axial, float radial) {
    btVector3 v(radial, radial, radial);
    v[dir] = axial;
    return v;
  };
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      const btVector3 half = HalfExtents(d.size, sc);
      s.shape = std::make_unique<btBoxShape>(half);
      s.volume = 8.0f * half.x() * half.y() * half.z();
      // Solid box of mass 1: the sum of the two other half extents squared, over 3. Half extents
      // of (1, 0.5, 0.5) give 0.5 / 3 = 0.167 about x and 1.25 / 3 = 0.417 about y and z.
      s.unitInertia =
          btVector3(half.y() * half.y() + half.z() * half.z(), half.x() * half.x() + half.z() * half.z(),
                    half.x() * half.x() + half.y() * half.y()) /
          3.0f;
      break;
    }
    case ColliderShape::Kind::Sphere: {
      // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 under a
      // scale of (1, 2, 1) becomes 1.
      const float r = std::max(d.radius * maxScale, 1e-4f);
      s.shape = std::make_unique<btSphereShape>(r);
      s.volume = 4.0f / 3.0f * kPi * r * r * r;
      s.unitInertia = btVector3(1, 1, 1) * (0.4f * r * r);
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const int dir = d.direction;
      const float r = std::max(d.radius * radialScale(dir), 1e-4f);
      // The described height includes both caps, while Bullet wants the distance between the cap
      // centres. Height 2 with radius 0.5 leaves 1; height 0.8 with the same radius stops at 0,
      // which is a plain sphere.
      const float len = std::max(d.height * axisScale(dir) - 2.0f * r, 0.0f);
      if (dir == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, len);
      else if (dir == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(r, len);
      else
        s.shape = std::make_unique<btCapsuleShape>(r, len);
      const float vCyl = kPi * r * r * len, vSph = 4.0f / 3.0f * kPi * r * r * r;
      s.volume = vCyl + vSph;
      const float fc = vCyl / s.volume, fs = vSph / s.volume;
      const float axial = fc * 0.5f * r * r + fs * 0.4f * r * r;
      // The cylinder's part is the usual solid cylinder. Each half ball has its centre of mass
      // 3r/8 beyond the end of the cylinder; moving its inertia to the capsule's middle cancels
      // the 9/64 r² terms and leaves this sum. At len 0 it falls back to a sphere's 0.4 r².
      const float radial = fc * (len * len / 12.0f + r * r / 4.0f) +
                           fs * (0.4f * r * r + len * len / 4.0f + 3.0f * len * r / 8.0f);
      s.unitInertia = along(dir, axial, radial);
      break;
    }
    case ColliderShape::Kind::Cylinder: {
      const int dir = d.direction;
      const float r = std::max(d.radius * radialScale(dir), 1e-4f);
      const float hh = std::max(d.height * axisScale(dir) * 0.5f, 1e-4f);
      if (dir == 0)
        s.shape = std::make_unique<btCylinderShapeX>(btVector3(hh, r, r));
      else if (dir == 2)
        s.shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, hh));
      else
        s.shape = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
      s.volume = kPi * r * r * 2.0f * hh;
      // The textbook (3r² + h²) / 12 with h = 2 hh, hence the factor 4.
      s.unitInertia = along(dir, 0.5f * r * r, (3.0f * r * r + 4.0f * hh * hh) / 12.0f);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      s.convex = false;
      if (!d.mesh || d.mesh->triangleCount() == 0) break;
      // The index-vertex array below copies nothing: it points straight into this mesh's indices
      // and vertices. The state therefore keeps hold of the mesh for as long as the shape exists,
      // and its arrays must not be reallocated meanwhile.
      s.mesh = d.mesh;
      s.rayCell = d.rayCell;
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(d.mesh->triangleCount()),
          reinterpret_cast<int*>(const_cast<std::uint32_t*>(d.mesh->indices.data())),
          static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(d.mesh->vertices.size()),
          reinterpret_cast<btScalar*>(const_cast<Vector3*>(d.mesh->vertices.data())),
          static_cast<int>(sizeof(Vector3)));
      auto mesh = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true, true);
      if (sc != Vector3{1, 1, 1}) mesh->setLocalScaling(btVector3(sc.x, sc.y, sc.z));  // rebuilds the tree
      s.infoMap = std::make_unique<LazyTriangleInfoMap>(*mesh);  // each triangle's at its first contact
      s.shape = std::move(mesh);
      break;
    }
    case ColliderShape::Kind::BoxSet: {
      s.convex = false;  // never part of a body, like a mesh
      if (!d.boxes || d.boxes->empty()) break;
      auto set = std::make_unique<btCompoundShape>(true, static_cast<int>(d.boxes->size()));
      // The compound holds only bare pointers to its children; s.boxes owns them and has to
      // outlive s.shape.
      s.boxes.reserve(d.boxes->size());
      for (const OrientedBox& b : *d.boxes) {
        s.boxes.push_back(std::make_unique<btBoxShape>(HalfExtents(b.size, sc)));
        set->addChildShape(MakeTransform(b.rotation, b.center * sc), s.boxes.back().get());
      }
      s.shape = std::move(set);
      break;
    }
  }
  const btTransform center(btQuaternion::getIdentity(),
                           btVector3(d.center.x * sc.x, d.center.y * sc.y, d.center.z * sc.z));
  Rigidbody* owner = DesiredOwner(c);
  if (owner && !s.convex) {
    const char* kind = d.kind == ColliderShape::Kind::Mesh ? "mesh" : "box set";
    Log::Warning(std::string(kind) + " collider on " + c.gameObject().name() +
                 " is under a rigid body; it collides as a static " + kind);
    owner = nullptr;
  }
  s.owner = owner;
  // The collider is left null here and filled in only where the collider gets a Bullet object of
  // its own. A solid under a body has none: it is found through the body's tag and its child
  // index.
  s.tag = ObjectTag{this, owner, nullptr, c.isTrigger(), false};
  if (!s.shape) return;  // an empty mesh: registered, nothing to collide with

  // The material flag is what makes Bullet call ContactAdded for this object. A trigger's contacts
  // are still found, but the solver does not act on them.
  const int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                    (c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  if (owner) {
    BodyState& b = owner->EnsureState();
    // The shape's pose as seen from the body's object. Without rotations, a body at x = 10 and a
    // collider object at x = 12 with its centre at (0, 1, 0) give (2, 1, 0).
    s.localPose = ObjectFrame(owner->transform()).inverse() * ObjectFrame(t) * center;
    if (c.isTrigger()) {
      s.tag.collider = &c;
      s.object = std::make_unique<btCollisionObject>();
      s.object->setCollisionShape(s.shape.get());
      s.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      // With the forced refresh of bounds turned off, Bullet updates the bounds of active objects
      // only, so a trigger that travels with a body must not fall asleep.
      s.object->setActivationState(DISABLE_DEACTIVATION);
      s.object->setUserPointer(&s.tag);
      s.object->setWorldTransform(b.ObjectFrameOfBody() * s.localPose);
      world.addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      b.triggers.push_back(&c);
    } else {
      b.children.push_back(&c);
      // One more solid shifts the centre of mass, and every child is stored relative to that, so
      // the whole compound is laid out again.
      RebuildMass(*owner);
    }
  } else {
    s.tag.collider = &c;
    s.localPose = center;
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    s.object->setActivationState(ISLAND_SLEEPING);  // static: never simulated, bounds kept
    s.object->setUserPointer(&s.tag);
    s.object->setWorldTransform(ObjectFrame(t) * center);  // (reading the pose arms the watch)
    world.addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    s.staticOrder = nextStaticOrder++;
    WatchStatic(c);
    ++staticsAdded;
  }
}

// Only notes the collider; no Bullet object is touched here. The moved flag keeps each collider in
// movedStatics once, however often its transform changes before the list is dealt with.
void StaticWatch::PoseDropped(Transform&) {
  for (Collider* c : colliders) {
    ColliderState& s = *c->state();
    if (s.moved) continue;
    s.moved = true;
    world->movedStatics.push_back(c);
  }
}

// All static colliders on one transform share a watch, so the transform needs just one listener.
// The first collider creates it and UnwatchStatic drops it with the last.
void WorldImpl::WatchStatic(Collider& c) {
  Transform& t = c.transform();
  std::unique_ptr<StaticWatch>& w = staticWatches[&t];
  if (!w) {
    w = std::make_unique<StaticWatch>();
    w->world = this;
    w->transform = &t;
    t.SetPoseListener(w.get());
  }
  w->colliders.push_back(&c);
  c.state()->moved = false;
}

void WorldImpl::UnwatchStatic(Collider& c) {
  ColliderState& s = *c.state();
  // The pending list holds bare pointers, so a collider must leave it before it is detached.
  if (s.moved) {
    movedStatics.erase(std::remove(movedStatics.begin(), movedStatics.end(), &c), movedStatics.end());
    s.moved = false;
  }
  const auto it = staticWatches.find(&c.transform());
  if (it == staticWatches.end()) return;
  auto& list = it->second->colliders;
  list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  if (!list.empty()) return;
  // The listener is taken off before the erase below, which destroys the watch it points to.
  if (it->second->transform->poseListener() == it->second.get())
    it->second->transform->SetPoseListener(nullptr);
  staticWatches.erase(it);
}

void WorldImpl::DetachCollider(Collider& c) {
  ColliderState& s = *c.state();
  if (s.owner && s.owner->state()) {
    BodyState& b = *s.owner->state();
    // Under a body, having an object of its own marks a trigger; a solid child has none.
    auto& list = s.object ? b.triggers : b.children;
    const auto it = std::find(list.begin(), list.end(), &c);
    if (it != list.end()) {
      list.erase(it);
      // Must come before s.shape is released: until the rebuild empties it, the body's compound
      // still points to this shape. The collider is already off the list, so it is not added back.
      if (!s.object) RebuildMass(*s.owner);
    }
  }
  if (s.object) {
    // A trigger may be out of the world already, as RemoveBody takes out those of its body. A null
    // broadphase handle tells.
    if (s.object->getBroadphaseHandle()) world.removeCollisionObject(s.object.get());
    s.object.reset();
    if (!s.owner) UnwatchStatic(c);
  }
  // Users go before what they use: the shape first, then its child boxes, edge map, vertex array
  // and mesh. The owner is cleared last because the steps above still ask for it.
  s.shape.reset();
  s.boxes.clear();
  s.infoMap.reset();
  s.meshArray.reset();
  s.mesh.reset();
  s.owner = nullptr;
}

// ---------------------------------------------------------------- bodies

void WorldImpl::InitBody(Rigidbody& rb, BodyState& s) {
  s.world = this;
  s.self = &rb;
  s.compound = std::make_unique<btCompoundShape>(true, 4);
  // The inertia of (1, 1, 1) is provisional and the centre of mass starts at the object's origin;
  // RebuildMass below sets both from the colliders.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, s.compound.get(), btVector3(1, 1, 1));
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_friction = 0.6f;
  info.m_restitution = 0;
  info.m_startWorldTransform = ObjectFrame(rb.transform());
  s.body = std::make_unique<btRigidBody>(info);
  s.body->setActivationState(DISABLE_DEACTIVATION);
  // World gravity skips bodies with this flag, so each body has its own, chosen by ApplyBodyFlags
  // from useGravity.
  s.body->setFlags(s.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  s.tag = ObjectTag{this, &rb, nullptr, false, true};
  s.body->setUserPointer(&s.tag);
  RebuildMass(rb);
  ApplyBodyFlags(rb);
}

// A frozen world axis gets a factor of 0, so impulses and forces add no velocity along or about
// it. Velocity the body already has there is not cleared.
void WorldImpl::ApplyBodyFlags(Rigidbody& rb) {
  BodyState& s = *rb.state();
  const auto c = rb.constraints();
  auto free = [&](RigidbodyConstraints f) { return HasFlag(c, f) ? 0.0f : 1.0f; };
  s.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                    free(RigidbodyConstraints::FreezePositionY),
                                    free(RigidbodyConstraints::FreezePositionZ)));
  s.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                     free(RigidbodyConstraints::FreezeRotationY),
                                     free(RigidbodyConstraints::FreezeRotationZ)));
  s.body->setGravity(rb.useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
}

void WorldImpl::AddBody(Rigidbody& rb) {
  BodyState& s = *rb.state();
  if (s.inWorld) return;
  // Placed before it is added, so the broadphase starts with the right bounds. inWorld is still
  // false, which makes the placing skip a bounds update that would need a proxy.
  PlaceBodyFromTransform(rb);
  world.addRigidBody(s.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  ApplyBodyFlags(rb);  // adding resets the gravity
  s.inWorld = true;
  bodies.push_back(&rb);
  for (Collider* t : s.triggers) {
    // Triggers of a body that was away stay out of the world with it.
    ColliderState& cs = *t->state();
    if (cs.object && !cs.object->getBroadphaseHandle()) {
      world.addCollisionObject(cs.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
  }
  // Colliders below this object that were static, or belonged to a body higher up, may now have
  // this one as their nearest.
  ReassignColliders();
  RefreshJoints();
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyState* s = rb.state();
  if (!s || !s->inWorld) return;
  // Constraints refer to their bodies, so those on either end go before the body leaves. Only the
  // constraint is destroyed; the joint stays in `joints`.
  for (ConfigurableJoint* j : joints) {
    JointState& js = *j->state();
    if (js.constraint && (js.own == &rb || js.conn == &rb)) DestroyConstraint(*j);
  }
  world.removeRigidBody(s->body.get());
  s->inWorld = false;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &rb), bodies.end());
  for (Collider* c : s->triggers) {
    ColliderState& cs = *c->state();
    if (cs.object && cs.object->getBroadphaseHandle()) world.removeCollisionObject(cs.object.get());
  }
  // Overlaps of its colliders end: the body's colliders leave with it. Exit callbacks may
  // change the body's collider lists, so walk a copy.
  std::vector<Collider*> leaving(s->children);
  leaving.insert(leaving.end(), s->triggers.begin(), s->triggers.end());
  for (Collider* c : leaving) {
    // Asked again for each one, because an earlier exit callback may have unregistered it.
    if (c->state()->registered) EndOverlaps(*c);
  }
}

void WorldImpl::PlaceBodyFromTransform(Rigidbody& rb) {
  BodyState& s = *rb.state();
  const btTransform com = ObjectFrame(rb.transform()) * s.comOffset;
  s.body->setCenterOfMassTransform(com);
  // Bullet derives a kinematic body's velocity from the step between the interpolation pose and
  // the current one. Setting both alike keeps a placement from looking like a fast movement.
  s.body->setInterpolationWorldTransform(com);
  s.stamp = PoseStamp(rb.transform());
  if (s.inWorld) world.updateSingleAabb(s.body.get());
}

// As PlaceBodyFromTransform, but the pose comes from the caller and the stamp is left alone, since
// no transform was read.
void WorldImpl::TeleportBody(Rigidbody& rb, const btTransform& objectFrame) {
  BodyState& s = *rb.state();
  const btTransform com = objectFrame * s.comOffset;
  s.body->setCenterOfMassTransform(com);
  s.body->setInterpolationWorldTransform(com);
  if (s.inWorld) world.updateSingleAabb(s.body.get());
}

// Finds the centre of mass and the principal axes from the solid children, lays the compound out
// around them and gives the body its new mass. The object's frame and the old centre are read
// first, because both are needed after comOffset has been replaced.
void WorldImpl::RebuildMass(Rigidbody& rb) {
  BodyState& s = *rb.state();
  btRigidBody& body = *s.body;
  // The object's frame stays where it is; the body's centre of mass frame moves under it.
  const btTransform objectFrame = s.ObjectFrameOfBody();
  const btVector3 oldCom = body.getCenterOfMassPosition();

  while (s.compound->getNumChildShapes() > 0) {
    s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
  }
  float totalVolume = 0.0f;
  btVector3 centroid(0, 0, 0);
  // Density is taken as uniform, so volume is the weight: volumes of 1 at x = 0 and 3 at x = 4 put
  // the centre at 12 / 4 = 3.
  for (Collider* c : s.children) {
    const ColliderState& cs = *c->state();
    totalVolume += cs.volume;
    centroid += cs.localPose.getOrigin() * cs.volume;
  }
  // A custom centre wins over the computed one. With no volume at all the centre is the object's
  // origin.
  btVector3 com = s.customCom ? ToBt(s.com) : (totalVolume > 0 ? centroid / totalVolume : btVector3(0, 0, 0));
  // Inertia about the centre of mass: each shape's own tensor turned into the object frame
  // plus the parallel-axis term, mass spread by volume.
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (totalVolume > 0) {
    for (Collider* c : s.children) {
      const ColliderState& cs = *c->state();
      const float m = rb.mass() * cs.volume / totalVolume;
      const btMatrix3x3 r = cs.localPose.getBasis();
      btMatrix3x3 own = r * Diagonal(cs.unitInertia * m) * r.transpose();
      const btVector3 d = cs.localPose.getOrigin() - com;
      const float dd = d.dot(d);
      for (int i = 0; i < 3; ++i) {
        // Parallel-axis term: m times (|d|² on the diagonal, minus d[i] d[j]). For m = 2 and d =
        // (3, 0, 0) it adds nothing about x and 18 about y and z.
        for (int j = 0; j < 3; ++j) own[i][j] += m * ((i == j ? dd : 0.0f) - d[i] * d[j]);
      }
      tensor = btMatrix3x3(tensor[0] + own[0], tensor[1] + own[1], tensor[2] + own[2]);
    }
  } else {
    // Without solid children there is nothing to weigh; a unit tensor lets the body still turn.
    tensor = Diagonal(btVector3(1, 1, 1));
  }
  btMatrix3x3 axes = btMatrix3x3::getIdentity();
  // Jacobi: afterwards tensor is diagonal in `axes` (old tensor = axes * tensor * axes^T).
  tensor.diagonalize(axes, 1e-9f, 32);
  // Bullet reads an inertia of 0 as "cannot turn about this axis", so a tiny floor keeps all three
  // axes free and their inverses finite.
  s.inertia =
      btVector3(std::max(tensor[0][0], 1e-7f), std::max(tensor[1][1], 1e-7f), std::max(tensor[2][2], 1e-7f));
  // Bullet keeps a body's inertia as three numbers along its own axes, so the body frame has to be
  // turned onto the principal axes as well as moved to the centre of mass.
  s.comOffset = btTransform(axes, com);
  s.comOffsetInverse = s.comOffset.inverse();

  // Added in the order of s.children, which ColliderOf relies on to turn a child index into a
  // collider.
  for (Collider* c : s.children)
    s.compound->addChildShape(s.comOffsetInverse * c->state()->localPose, c->state()->shape.get());
  s.compound->recalculateLocalAabb();

  const btTransform comWorld = objectFrame * s.comOffset;
  const btVector3 w = body.getAngularVelocity();
  // Velocity belongs to the centre of mass, so moving that point along a spinning body changes it
  // by w x shift. A spin of (0, 2, 0) and a shift of (1, 0, 0) add (0, 0, -2), and the body as a
  // whole moves on as before.
  const btVector3 v = body.getLinearVelocity() + w.cross(comWorld.getOrigin() - oldCom);

  if (rb.isKinematic()) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));  // (marks it static: undo that)
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(rb.mass(), s.inertia);
  }
  body.setCenterOfMassTransform(comWorld);
  body.setInterpolationWorldTransform(comWorld);
  body.updateInertiaTensor();
  body.setLinearVelocity(rb.isKinematic() ? btVector3(0, 0, 0) : v);
  if (rb.isKinematic()) body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(DISABLE_DEACTIVATION);
  if (s.inWorld) {
    // Cached contacts and algorithms were made for the old children and the old centre of mass.
    // Cleaning the pairs makes Bullet build them afresh.
    world.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
    world.updateSingleAabb(&body);
    ApplyBodyFlags(rb);
  }
  // Bullet's constraint frames are relative to the centre of mass, which has just moved.
  UpdateJointsOf(rb);
}

}  // namespace platform::physics_detail
