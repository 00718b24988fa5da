#pragma once
// Bullet-side state of the physics components. Included only by src/platform/physics
// sources (and the physics benchmark); nothing else sees Bullet.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/physics/detail/LazyTriangleInfoMap.h"
#include "platform/physics/detail/MeshRayGrid.h"

namespace platform {
class Collider;
class ConfigurableJoint;
class GameObject;
class PhysicsWorld;
class Rigidbody;
struct TriangleMesh;
}  // namespace platform

namespace platform::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform MakeTransform(Quaternion q, Vector3 p) { return btTransform(ToBt(q), ToBt(p)); }

struct WorldImpl;

// User pointer of every Bullet collision object we create.
struct ObjectTag {
  WorldImpl* world = nullptr;
  Rigidbody* body = nullptr;     // a body's compound, or a trigger following a body
  Collider* collider = nullptr;  // the one collider of a static or trigger object
  bool trigger = false;
  bool compound = false;  // the object's shape is a body's compound: child index = collider
};

struct ColliderState {
  WorldImpl* world = nullptr;
  const Transform* transform = nullptr;  // its object's
  std::uint32_t id = 0;
  bool registered = false;
  Rigidbody* owner = nullptr;  // body it belongs to (compound child or following trigger)
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btBoxShape>> boxes;  // a box set's children, in its compound `shape`
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<LazyTriangleInfoMap> infoMap;
  std::shared_ptr<const TriangleMesh> mesh;      // keeps the arrays Bullet points into alive
  mutable std::unique_ptr<MeshRayGrid> rayGrid;  // the mesh's ray columns, made at its first ray
  float rayCell = 0.0f;                          // their width (0: MeshRayGrid's own)
  std::unique_ptr<btCollisionObject> object;     // static or trigger objects
  ObjectTag tag;
  // Shape pose relative to its object's frame (static, rotation-only frame), or to the
  // owner body's object frame (attached colliders).
  btTransform localPose = btTransform::getIdentity();
  // Static colliders: their place in the order they became static (SyncIn moves them in
  // this order), and whether their transform reported a change not yet synced.
  std::uint64_t staticOrder = 0;
  bool moved = false;
  float volume = 0.0f;
  btVector3 unitInertia{0, 0, 0};  // principal inertia per kg, in the shape's axes
  bool convex = true;
};

struct BodyState {
  WorldImpl* world = nullptr;
  Rigidbody* self = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  ObjectTag tag;
  bool inWorld = false;
  std::vector<Collider*> children;  // compound child order
  std::vector<Collider*> triggers;  // trigger colliders following the body
  bool customCom = false;
  Vector3 com{0, 0, 0};  // the centre of mass set by game code (object frame), when customCom
  btVector3 inertia{1, 1, 1};
  Vector3 heldForce{0, 0, 0};
  Vector3 heldTorque{0, 0, 0};
  bool movePosition = false, moveRotation = false;
  Vector3 movePos{0, 0, 0};
  Quaternion moveRot{1, 0, 0, 0};
  bool kinematicMoving = false;
  btTransform kinStart, kinEnd;
  std::uint64_t stamp = ~0ull;
  int depth = 0;
  btVector3 preLin{0, 0, 0}, preAng{0, 0, 0}, preCom{0, 0, 0};
  // The centre-of-mass frame Bullet's body uses, relative to the object frame.
  btTransform comOffset = btTransform::getIdentity();
  btTransform comOffsetInverse = btTransform::getIdentity();  // kept with comOffset

  // The object frame as the body holds it.
  btTransform ObjectFrameOfBody() const { return body->getCenterOfMassTransform() * comOffsetInverse; }
};

struct JointState {
  WorldImpl* world = nullptr;
  ConfigurableJoint* self = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btJointFeedback feedback;
  bool registered = false;
  bool framesValid = false;
  // Joint frames in the object frames (rotation-only) of the owner and the connected body
  // (or the world).
  btTransform frameOwn = btTransform::getIdentity();
  btTransform frameConn = btTransform::getIdentity();
  Rigidbody* own = nullptr;
  Rigidbody* conn = nullptr;
  bool swapped = false;  // Bullet's first body is the owner
  bool collide = false;  // the linked bodies collide with each other
  Vector3 forceSum{0, 0, 0}, torqueSum{0, 0, 0};
  int samples = 0;
  Vector3 lastForce{0, 0, 0}, lastTorque{0, 0, 0};
};

// One pair of colliders touching (or overlapping, for triggers) in a fixed step; `a` has
// the lower collider id. Contact values are seen from `a`.
struct PairRecord {
  std::uint32_t a = 0, b = 0;
  Collider* ca = nullptr;
  Collider* cb = nullptr;
  bool trigger = false;
  bool dead = false;
  bool delivered = false;  // its enter or stay went out in this dispatch
  int substep = 0;         // the substep the pair was first seen in this fixed step
  int contactCount = 0;
  ContactPoint contacts[4];
  Vector3 relativeVelocity{0, 0, 0};  // velocity of b relative to a
  Vector3 impulse{0, 0, 0};           // on a
  std::uint64_t Key() const { return (static_cast<std::uint64_t>(a) << 32) | b; }
};

// A transform carrying static colliders. It reports changes of its world pose (its own, a
// new parent, or an ancestor's) once into the world's list of moved statics, which SyncIn
// drains; static colliders that stay put cost nothing per step.
struct StaticWatch final : Transform::PoseListener {
  WorldImpl* world = nullptr;
  Transform* transform = nullptr;
  std::vector<Collider*> colliders;
  void PoseDropped(Transform& t) override;
};

struct FilterCallback final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& owner);
  ~WorldImpl();

  PhysicsWorld& owner;
  // Bullet's pools sized to this game: a ride keeps about ten contact manifolds and twenty
  // pairs alive (a thrown rider a few dozen), where Bullet's default pools hold 4,096 of each,
  // 4.4 MB written through at every world's creation. Beyond a pool Bullet takes the heap.
  static btDefaultCollisionConstructionInfo PoolSizes();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  FilterCallback filter;

  int substeps = 4;
  Vector3 gravity{0, -9.81f, 0};
  std::uint32_t ignore[32] = {};  // bit b of ignore[a]: layers a and b do not collide

  // Static colliders with a Bullet object, by the transform that carries them, and those
  // whose transform reported a change since the last SyncIn.
  std::unordered_map<const Transform*, std::unique_ptr<StaticWatch>> staticWatches;
  std::vector<Collider*> movedStatics;
  std::uint64_t nextStaticOrder = 0;
  std::vector<Rigidbody*> bodies;          // enabled, in the world
  std::vector<Collider*> colliders;        // registered (enabled)
  std::vector<ConfigurableJoint*> joints;  // registered (enabled)
  std::unordered_map<std::uint32_t, Collider*> byId;
  std::uint32_t nextColliderId = 1;

  std::vector<PairRecord> current, previous;
  std::vector<Rigidbody*> writeOrder;
  btManifoldArray manifoldScratch;
  Collision collision;  // reused for OnCollisionEnter
  bool dispatching = false;
  Rigidbody* dyingBody = nullptr;  // skipped as an owner while it is being destroyed
  int substepIndex = 0;
  // The broadphase's trees are rebuilt balanced two steps after a batch of static colliders
  // came in (a level's build; by then Bullet has moved them to its fixed tree). They go in
  // one by one, so the trees come out deep, and every ray and pair search walks them.
  int staticsAdded = 0;          // since the last rebuild
  int optimizeBroadphaseIn = 0;  // steps left before the rebuild; 0: none due
  bool measureBullet = false;
  double bulletSeconds = 0.0;  // inside stepSimulation while measureBullet
  // Inside the game's own hooks that Bullet calls from stepSimulation (pair test and
  // contact-added), while measureBullet; part of bulletSeconds.
  double callbackSeconds = 0.0;

  // Colliders
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void RebuildCollider(Collider& c);
  void AttachCollider(Collider& c);  // builds shape, joins owner or becomes static
  void DetachCollider(Collider& c);  // leaves compound / world, frees Bullet objects
  Rigidbody* DesiredOwner(const Collider& c) const;
  void WatchStatic(Collider& c);
  void UnwatchStatic(Collider& c);
  // Moves colliders to the body they now belong to; `dying` loses all of its colliders.
  void ReassignColliders(Rigidbody* dying = nullptr);

  // Bodies
  void InitBody(Rigidbody& rb, BodyState& s);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void RebuildMass(Rigidbody& rb);  // compound children, CoM, inertia, kinematic flags
  void PlaceBodyFromTransform(Rigidbody& rb);
  void TeleportBody(Rigidbody& rb, const btTransform& objectFrame);
  void ApplyBodyFlags(Rigidbody& rb);

  // Joints
  void AddJoint(ConfigurableJoint& j);
  void RemoveJoint(ConfigurableJoint& j);
  void RefreshJoints();
  void BuildConstraint(ConfigurableJoint& j);
  void DestroyConstraint(ConfigurableJoint& j);
  void UpdateConstraintFrames(ConfigurableJoint& j);
  void UpdateJointsOf(Rigidbody& rb);
  void ApplyJointSettings(ConfigurableJoint& j);
  void ApplyJointDrives(ConfigurableJoint& j, float h);
  void ProjectJoint(ConfigurableJoint& j);

  // Step
  void Step(float dt);
  void SyncIn();
  void RefreshMaterials();  // friction and restitution of the contacts that carry on
  void GatherContacts();
  void Dispatch();
  void WriteBack();
  void EndOverlaps(const Collider& c);
  void SendTriggerEvent(const PairRecord& r, int kind);  // 0 enter, 1 stay, 2 exit
  void SendCollisionEnter(const PairRecord& r);
  Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  bool LayersCollide(int a, int b) const { return ((ignore[a] >> b) & 1u) == 0; }
};

// Friction and restitution of a contact from the two colliders' materials.
void CombineMaterials(const btCollisionObject* o0, int index0, const btCollisionObject* o1, int index1,
                      btManifoldPoint& cp);

// Object frame (position and rotation, no scale) of a transform.
btTransform ObjectFrame(const Transform& t);
// A hash of the versions of a transform and its ancestors: changes whenever any of them
// moves or the chain of parents changes. stamp(t) = StampOnParent(stamp(parent), t).
std::uint64_t PoseStamp(const Transform& t);
std::uint64_t PoseStamp(const Transform* t);  // 0 for nullptr
std::uint64_t StampOnParent(std::uint64_t parentStamp, const Transform& t);

}  // namespace platform::physics_detail
