// The fixed step of the physics world: sync, substeps, write-back and event dispatch.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletState.h"

namespace platform::physics_detail {

namespace {

// Two solid colliders count as touching while a contact point is closer than this (m).
// Resting contacts hover around zero; the small margin keeps them from flickering.
constexpr float kTouchDistance = 0.002f;

template <class F>
void ForBehaviours(GameObject& g, F&& f) {
  // Indexing with a fresh size each round tolerates callbacks that add components, where a held
  // iterator could be invalidated.
  for (std::size_t i = 0; i < g.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(g.components()[i].get());
    if (b && b->isActiveAndEnabled()) f(*b);
  }
}

// The collider's object, then its body's object when that is another one.
template <class F>
void ForSide(Collider& self, F&& f) {
  GameObject& g = self.gameObject();
  Rigidbody* rb = self.state()->owner;
  // The collider's own object comes first; comparing the objects keeps behaviours from being
  // called twice when body and collider share one.
  ForBehaviours(g, f);
  if (rb && &rb->gameObject() != &g) ForBehaviours(rb->gameObject(), f);
}

// f(manifold, object 0, object 1, tag 0, tag 1) for every manifold holding contact points
// between two objects of the game's.
template <class F>
void ForEachTouchingManifold(btCollisionDispatcher& dispatcher, F&& f) {
  // The count is read once, so f must not create or release manifolds.
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    // Bullet also keeps manifolds for pairs that are near each other without touching.
    if (man->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (t0 && t1) f(*man, o0, o1, t0, t1);
  }
}

btVector3 PreVelocity(const ObjectTag* tag, const btVector3& p) {
  if (!tag || !tag->body || !tag->body->state()) return {0, 0, 0};
  const BodyState& s = *tag->body->state();
  // Velocity of the body's point at p before the solve: with no linear motion, spin (0,0,2) and
  // offset (1,0,0), it is (0,2,0). Objects without a body give zero above.
  return s.preLin + s.preAng.cross(p - s.preCom);
}

}  // namespace

// Carries poses set by game code into Bullet before the step simulates anything.
void WorldImpl::SyncIn() {
  for (Rigidbody* rb : bodies) {
    BodyState& s = *rb->state();
    // WriteBack stamps the poses it writes, so a differing stamp means the transform changed since
    // then.
    if (PoseStamp(rb->transform()) != s.stamp) PlaceBodyFromTransform(*rb);
  }
  // Only the statics whose transform reported a change, in the order they became static
  // (the broadphase's pairs, and so the solver's order, depend on the order of updates).
  // Reading each pose re-arms its transform's report.
  if (movedStatics.empty()) return;
  if (movedStatics.size() > 1) {
    std::sort(movedStatics.begin(), movedStatics.end(), [](const Collider* x, const Collider* y) {
      return x->state()->staticOrder < y->state()->staticOrder;
    });
  }
  for (Collider* c : movedStatics) {
    ColliderState& s = *c->state();
    s.moved = false;
    s.object->setWorldTransform(ObjectFrame(*s.transform) * s.localPose);
    // The bounds must follow the object, or the broadphase would go on pairing it at its old
    // place.
    world.updateSingleAabb(s.object.get());
  }
  movedStatics.clear();
}

// Order matters throughout: transforms come in first, settings are fixed next, then the substeps
// run, joints are projected, poses go back to the transforms, and events go out last, when
// callbacks see finished poses.
void WorldImpl::Step(float dt) {
  constexpr int kStaticBatch = 32;
  if (staticsAdded >= kStaticBatch) {
    staticsAdded = 0;
    // The countdown already drops to 2 in this call, so the broadphase is optimized two steps
    // later. Another full batch in the meantime starts the wait again.
    optimizeBroadphaseIn = 3;
  }
  if (optimizeBroadphaseIn > 0 && --optimizeBroadphaseIn == 0) broadphase.optimize();
  SyncIn();
  // At least one substep, which also avoids dividing by zero: dt = 0.02 with 4 substeps gives h =
  // 0.005.
  const int n = std::max(substeps, 1);
  const float h = dt / static_cast<float>(n);

  int iterations = 1;
  // The world has a single iteration count, so the body asking for most decides it for all.
  for (Rigidbody* rb : bodies) iterations = std::max(iterations, rb->solverIterations);
  world.getSolverInfo().m_numIterations = iterations;

  for (Rigidbody* rb : bodies) {
    BodyState& s = *rb->state();
    btRigidBody& b = *s.body;
    if (rb->isKinematic()) {
      if (s.movePosition || s.moveRotation) {
        // A kinematic move is only recorded here; the substeps spread it from kinStart to kinEnd,
        // which lets Bullet see motion instead of a jump.
        s.kinStart = b.getCenterOfMassTransform();
        const btTransform obj = s.ObjectFrameOfBody();
        // A request for just a position or just a rotation takes the other half from the present
        // pose.
        const btTransform target(s.moveRotation ? ToBt(s.moveRot) : obj.getRotation(),
                                 s.movePosition ? ToBt(s.movePos) : obj.getOrigin());
        s.kinEnd = target * s.comOffset;
        s.kinematicMoving = true;
      }
    } else {
      if (s.movePosition || s.moveRotation) {
        const btTransform obj = s.ObjectFrameOfBody();
        const btTransform target(s.moveRotation ? ToBt(s.moveRot) : obj.getRotation(),
                                 s.movePosition ? ToBt(s.movePos) : obj.getOrigin());
        // A dynamic body jumps to its target at once. Multiplying by comOffset turns the object
        // pose into the centre-of-mass pose that Bullet stores.
        b.setCenterOfMassTransform(target * s.comOffset);
        b.setInterpolationWorldTransform(target * s.comOffset);
      }
      // Drag as the game defines it, once per fixed step; Bullet's own damping stays 0.
      // (Negative drag would feed energy in: it counts as 0.)
      b.setLinearVelocity(b.getLinearVelocity() * std::clamp(1.0f - rb->drag * dt, 0.0f, 1.0f));
      // With dt = 0.02, an angular drag of 5 keeps 0.9 of the spin, and from 50 upward the spin
      // stops instead of reversing.
      b.setAngularVelocity(b.getAngularVelocity() * std::clamp(1.0f - rb->angularDrag * dt, 0.0f, 1.0f));
    }
    // Move requests last for one step.
    s.movePosition = s.moveRotation = false;
  }
  for (ConfigurableJoint* j : joints) {
    JointState& js = *j->state();
    js.forceSum = js.torqueSum = Vector3{0, 0, 0};
    js.samples = 0;
    if (!js.constraint) continue;
    // The swap test repeats BuildConstraint's rule, so swapBodies on a joint tied to the world
    // does not force a rebuild each step.
    if (js.swapped != (j->swapBodies && js.conn) || js.collide != j->enableCollision) {
      DestroyConstraint(*j);  // these two are fixed in a built constraint
      BuildConstraint(*j);
    } else {
      ApplyJointSettings(*j);
    }
  }

  // Materials are game data, edited only between steps: contacts that carry on get the
  // present values once, before the first substep; new contacts get them as they are made.
  RefreshMaterials();
  // Pairs are collected across all substeps of this step, so the list is emptied once, before the
  // first.
  current.clear();
  for (int i = 0; i < n; ++i) {
    for (Rigidbody* rb : bodies) {
      BodyState& s = *rb->state();
      btRigidBody& b = *s.body;
      if (s.kinematicMoving) {
        btTransform t;
        // With 4 substeps f runs 0.25, 0.5, 0.75, 1, so the last one lands on the target.
        const float f = static_cast<float>(i + 1) / static_cast<float>(n);
        t.setOrigin(s.kinStart.getOrigin().lerp(s.kinEnd.getOrigin(), f));
        t.setRotation(s.kinStart.getRotation().slerp(s.kinEnd.getRotation(), f));
        b.setWorldTransform(t);  // Bullet derives the kinematic velocity from the move
      } else if (!rb->isKinematic()) {
        const float maxW = rb->maxAngularVelocity;
        const btVector3 w = b.getAngularVelocity();
        // An infinite or NaN maximum means no cap, and a negative one stops the spin.
        if (std::isfinite(maxW) && w.length2() > maxW * maxW) {
          b.setAngularVelocity(w * (std::max(maxW, 0.0f) / w.length()));
        }
        // Held forces are given again each substep, because Bullet clears applied forces at the
        // end of a simulation call.
        b.applyCentralForce(ToBt(s.heldForce));
        b.applyTorque(ToBt(s.heldTorque));
      }
      // Taken before the solve, which removes the approach speed; GatherContacts needs these
      // values for relativeVelocity.
      s.preLin = b.getLinearVelocity();
      s.preAng = b.getAngularVelocity();
      s.preCom = b.getCenterOfMassPosition();
      if (!s.triggers.empty()) {
        const btTransform obj = s.ObjectFrameOfBody();
        // Trigger objects are not part of the Bullet body, so they are placed by hand to be tested
        // at the body's present pose.
        for (Collider* t : s.triggers) t->state()->object->setWorldTransform(obj * t->state()->localPose);
      }
    }
    for (ConfigurableJoint* j : joints) {
      if (j->state()->constraint) ApplyJointDrives(*j, h);
    }
    if (measureBullet) {
      const auto begin = std::chrono::steady_clock::now();
      // With zero as its substep maximum, Bullet advances by exactly h in one variable step and
      // carries no leftover time between calls.
      world.stepSimulation(h, 0, h);
      bulletSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    } else {
      world.stepSimulation(h, 0, h);
    }
    // GatherContacts stores this index with new pairs, so it must be set first.
    substepIndex = i;
    GatherContacts();
    for (ConfigurableJoint* j : joints) {
      JointState& js = *j->state();
      if (!js.constraint) continue;
      // The owner is body A only in a swapped constraint, as BuildConstraint orders them.
      const bool ownIsA = js.swapped;
      js.forceSum += FromBt(ownIsA ? js.feedback.m_appliedForceBodyA : js.feedback.m_appliedForceBodyB);
      js.torqueSum += FromBt(ownIsA ? js.feedback.m_appliedTorqueBodyA : js.feedback.m_appliedTorqueBodyB);
      ++js.samples;
    }
  }

  for (Rigidbody* rb : bodies) {
    BodyState& s = *rb->state();
    // Held forces are dropped only now, after all substeps have used them.
    s.heldForce = s.heldTorque = Vector3{0, 0, 0};
    if (s.kinematicMoving) {
      s.kinematicMoving = false;
      // Bullet derives a kinematic body's velocity from the gap between these two transforms;
      // closing it lets the body come to rest.
      s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
    }
  }
  for (ConfigurableJoint* j : joints) {
    JointState& js = *j->state();
    // Projection comes before WriteBack so the transforms receive the corrected poses.
    ProjectJoint(*j);
    // A joint without a constraint has no samples and reports zero. Four substeps with a force sum
    // of 40 report 10.
    const float k = js.samples > 0 ? 1.0f / static_cast<float>(js.samples) : 0.0f;
    js.lastForce = js.forceSum * k;
    js.lastTorque = js.torqueSum * k;
  }
  WriteBack();
  // Bounds for queries until the next step: only bodies and what follows them moved.
  for (Rigidbody* rb : bodies) {
    BodyState& s = *rb->state();
    world.updateSingleAabb(s.body.get());
    if (s.triggers.empty()) continue;
    const btTransform obj = s.ObjectFrameOfBody();
    for (Collider* t : s.triggers) {
      btCollisionObject& o = *t->state()->object;
      // Projection may have moved the body since the last substep, so its triggers are placed
      // again before their bounds are updated.
      o.setWorldTransform(obj * t->state()->localPose);
      // An object without a broadphase handle has no bounds to update there.
      if (o.getBroadphaseHandle()) world.updateSingleAabb(&o);
    }
  }
  Dispatch();
}

void WorldImpl::RefreshMaterials() {
  ForEachTouchingManifold(
      dispatcher, [&](btPersistentManifold& man, const btCollisionObject* o0, const btCollisionObject* o1,
                      const ObjectTag* t0, const ObjectTag* t1) {
        // Trigger contacts get no physical response, so friction and bounce don't matter for them.
        if (t0->trigger || t1->trigger) return;
        for (int p = 0; p < man.getNumContacts(); ++p) {
          btManifoldPoint& pt = man.getContactPoint(p);
          CombineMaterials(o0, pt.m_index0, o1, pt.m_index1, pt);
        }
      });
}

// Folds one substep's contact points into current, with one record per collider pair. Later points
// of a known pair add detail or just confirm that it still touches.
void WorldImpl::GatherContacts() {
  ForEachTouchingManifold(
      dispatcher, [&](btPersistentManifold& man, const btCollisionObject* o0, const btCollisionObject* o1,
                      const ObjectTag* t0, const ObjectTag* t1) {
        const bool trigger = t0->trigger || t1->trigger;
        // Triggers need real penetration: a gap of 0.001 m counts as touching for two solid
        // colliders but not for a trigger.
        const float threshold = trigger ? 0.0f : kTouchDistance;
        for (int p = 0; p < man.getNumContacts(); ++p) {
          btManifoldPoint& pt = man.getContactPoint(p);
          if (pt.getDistance() >= threshold) continue;
          Collider* c0 = ColliderOf(o0, pt.m_index0);
          Collider* c1 = ColliderOf(o1, pt.m_index1);
          // Points whose shape maps to no collider, or to the same one twice, form no pair.
          if (!c0 || !c1 || c0 == c1) continue;
          const std::uint32_t id0 = c0->state()->id, id1 = c1->state()->id;
          // The smaller id becomes a, so ids 7 and 3 give a = 3, b = 7 whichever way Bullet orders
          // them, and the pair keeps its key between steps.
          const bool zeroIsA = id0 < id1;
          const std::uint32_t a = zeroIsA ? id0 : id1, b = zeroIsA ? id1 : id0;
          PairRecord* rec = nullptr;
          // The search also merges points from several manifolds or earlier substeps into the same
          // record.
          for (PairRecord& r : current) {
            if (r.a == a && r.b == b) {
              rec = &r;
              break;
            }
          }
          if (!rec) {
            current.emplace_back();
            // Fetched after the append, since growing the vector can move its records; the pointer
            // is not kept beyond this contact point.
            rec = &current.back();
            rec->a = a;
            rec->b = b;
            rec->ca = zeroIsA ? c0 : c1;
            rec->cb = zeroIsA ? c1 : c0;
            rec->trigger = trigger;
            rec->substep = substepIndex;
            // Velocities from before this substep's solve: the approach speed.
            const btVector3 v0 = PreVelocity(t0, pt.m_positionWorldOnA);
            const btVector3 v1 = PreVelocity(t1, pt.m_positionWorldOnB);
            // Velocity of b relative to a, in either order of Bullet's objects.
            rec->relativeVelocity = FromBt(zeroIsA ? v1 - v0 : v0 - v1);
          }
          // Contact details come from the substep of first touch, at most four points. The impulse
          // sums just those stored points, so a fifth one does not contribute.
          if (rec->substep != substepIndex || rec->trigger || rec->contactCount >= 4) continue;
          // Seen from a: the normal points toward a; the point lies on b's surface.
          const btVector3 normalToA = zeroIsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
          const btVector3 onB = zeroIsA ? pt.m_positionWorldOnB : pt.m_positionWorldOnA;
          ContactPoint& cp = rec->contacts[rec->contactCount++];
          cp.point = FromBt(onB);
          cp.normal = FromBt(normalToA);
          cp.separation = pt.getDistance();
          cp.thisCollider = rec->ca;
          cp.otherCollider = rec->cb;
          rec->impulse += FromBt(normalToA * pt.getAppliedImpulse());
        }
      });
}

void WorldImpl::WriteBack() {
  // Sorting a copy leaves the order of bodies untouched.
  writeOrder.assign(bodies.begin(), bodies.end());
  for (Rigidbody* rb : writeOrder) {
    int depth = 0;
    for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
    // Depth is the number of ancestors: 0 for a root, 2 for a grandchild.
    rb->state()->depth = depth;
  }
  // Parents first, so a child body's world pose is set after its parent moved. Insertion
  // sort: stable, and without the buffer std::stable_sort allocates every step.
  for (std::size_t i = 1; i < writeOrder.size(); ++i) {
    Rigidbody* rb = writeOrder[i];
    std::size_t k = i;
    for (; k > 0 && writeOrder[k - 1]->state()->depth > rb->state()->depth; --k)
      writeOrder[k] = writeOrder[k - 1];
    writeOrder[k] = rb;
  }
  for (Rigidbody* rb : writeOrder) {
    const btTransform obj = rb->state()->ObjectFrameOfBody();
    rb->transform().SetPositionAndRotation(FromBt(obj.getOrigin()),
                                           glm::normalize(FromBt(obj.getRotation())));
  }
  // Stamped after all poses are written, so the next SyncIn does not take them for changes made by
  // the game.
  for (Rigidbody* rb : writeOrder) rb->state()->stamp = PoseStamp(rb->transform());
}

// kind is 0 for enter, 1 for stay and 2 for exit. Colliders are looked up by id, because a
// callback may destroy one and leave the record's pointers dangling.
void WorldImpl::SendTriggerEvent(const PairRecord& r, int kind) {
  auto lookup = [&](std::uint32_t id) -> Collider* {
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  };
  auto call = [kind](Behaviour& b, Collider& other) {
    if (kind == 0)
      b.OnTriggerEnter(other);
    else if (kind == 1)
      b.OnTriggerStay(other);
    else
      b.OnTriggerExit(other);
  };
  Collider* a = lookup(r.a);
  Collider* b = lookup(r.b);
  if (!a || !b) return;
  ForSide(*a, [&](Behaviour& beh) { call(beh, *b); });
  // Callbacks on a's side may have removed either collider, so both are looked up again before b's
  // side is told.
  a = lookup(r.a);
  b = lookup(r.b);
  if (!a || !b) return;
  ForSide(*b, [&](Behaviour& beh) { call(beh, *a); });
}

// Tells both sides of a new solid contact, a first. Records are stored as seen from a, so b gets
// the vectors negated and the points moved to the other surface.
void WorldImpl::SendCollisionEnter(const PairRecord& r) {
  auto lookup = [&](std::uint32_t id) -> Collider* {
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  };
  for (int side = 0; side < 2; ++side) {
    Collider* self = lookup(side == 0 ? r.a : r.b);
    Collider* other = lookup(side == 0 ? r.b : r.a);
    // If a's callbacks removed either collider, b's side is not told.
    if (!self || !other) return;
    const float s = side == 0 ? 1.0f : -1.0f;
    // One shared object is refilled for each side, so a callback must copy what it wants to keep.
    Collision& c = collision;
    c.relativeVelocity = r.relativeVelocity * s;
    c.impulse = r.impulse * s;
    c.collider = other;
    c.rigidbody = other->state()->owner;
    c.gameObject = &other->gameObject();
    c.thisCollider = self;
    c.contacts.clear();
    for (int i = 0; i < r.contactCount; ++i) {
      ContactPoint p = r.contacts[i];
      if (side == 1) {
        // Separation is negative in penetration: with b's surface at y = 0, normal (0,1,0) and
        // separation -0.01, a's point lies at y = -0.01.
        p.point = p.point + p.normal * p.separation;  // onto a's surface
        p.normal = -p.normal;
      }
      p.thisCollider = self;
      p.otherCollider = other;
      c.contacts.push_back(p);
    }
    ForSide(*self, [&](Behaviour& b) { b.OnCollisionEnter(c); });
  }
}

// Merges the last step's pairs with this step's by key. Previous keys {3,5} and current {5,8} make
// pair 3 exit, 5 carry on and 8 enter. Carrying on and ending send events for triggers only.
void WorldImpl::Dispatch() {
  auto byKey = [](const PairRecord& x, const PairRecord& y) { return x.Key() < y.Key(); };
  std::sort(current.begin(), current.end(), byKey);
  dispatching = true;
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    // The merge relies on both lists being sorted; previous is, because it was current in the last
    // dispatch. With equal keys both flags are false and the shared branch runs.
    const bool takePrev =
        j >= current.size() || (i < previous.size() && previous[i].Key() < current[j].Key());
    const bool takeCur = i >= previous.size() || (j < current.size() && current[j].Key() < previous[i].Key());
    if (takePrev) {
      PairRecord r = previous[i];
      // Marked before the callback runs, so an EndOverlaps call made from it does not send a
      // second exit.
      previous[i++].dead = true;
      if (!r.dead && r.trigger) SendTriggerEvent(r, 2);
    } else if (takeCur) {
      PairRecord& r = current[j++];
      if (r.dead) continue;
      // Set before the enter goes out, so an EndOverlaps call from inside that callback knows an
      // exit is due.
      r.delivered = true;
      // Callbacks can mark records dead through EndOverlaps, so the event works from a copy.
      const PairRecord copy = r;
      if (copy.trigger)
        SendTriggerEvent(copy, 0);
      else
        SendCollisionEnter(copy);
    } else {
      PairRecord old = previous[i];
      previous[i++].dead = true;
      PairRecord& r = current[j++];
      r.delivered = !r.dead;
      const PairRecord copy = r;
      // When a pair changes between trigger and solid, the old kind ends before the new one
      // begins.
      if (old.trigger != copy.trigger) {
        if (!old.dead && old.trigger) SendTriggerEvent(old, 2);
        if (!copy.dead) {
          if (copy.trigger)
            SendTriggerEvent(copy, 0);
          else
            SendCollisionEnter(copy);
        }
      } else if (copy.trigger && !copy.dead) {
        // A dead previous record has already had its exit, so an overlap that is still present
        // counts as a new enter instead of a stay.
        SendTriggerEvent(copy, old.dead ? 0 : 1);
      }
    }
  }
  dispatching = false;
  previous.swap(current);
  current.clear();
  // Pairs ended during this dispatch are dropped, so the next step does not treat them as carried
  // over.
  previous.erase(std::remove_if(previous.begin(), previous.end(), [](const PairRecord& r) { return r.dead; }),
                 previous.end());
}

// Ends the live pairs of one collider, sending exits for triggers that were announced. It can run
// from inside an event callback or between steps, and the two cases consult different lists.
void WorldImpl::EndOverlaps(const Collider& c) {
  const std::uint32_t id = c.state()->id;
  auto involved = [id](const PairRecord& r) { return !r.dead && (r.a == id || r.b == id); };
  auto inCurrent = [&](std::uint64_t key) {
    return std::any_of(current.begin(), current.end(), [key](const PairRecord& r) { return r.Key() == key; });
  };
  auto livePrevious = [&](std::uint64_t key) {
    return std::any_of(previous.begin(), previous.end(),
                       [key](const PairRecord& r) { return !r.dead && r.Key() == key; });
  };
  if (dispatching) {
    // The index loop reads the size afresh and survives nested calls, which mark records dead but
    // do not remove them.
    for (std::size_t k = 0; k < current.size(); ++k) {
      if (!involved(current[k])) continue;
      // An overlap that has not been announced yet (its enter is still to come in this
      // dispatch) ends silently; one that was, or that carries on from the last step, exits.
      const bool announced = current[k].delivered || livePrevious(current[k].Key());
      current[k].dead = true;
      const PairRecord r = current[k];
      if (r.trigger && announced) SendTriggerEvent(r, 2);
    }
    for (std::size_t k = 0; k < previous.size(); ++k) {
      if (!involved(previous[k])) continue;
      previous[k].dead = true;
      const PairRecord r = previous[k];
      // Pairs that are also in current were settled by the loop above, so just those found in
      // previous alone exit here.
      if (r.trigger && !inCurrent(r.Key())) SendTriggerEvent(r, 2);
    }
  } else {
    // Outside a dispatch, previous holds the pairs already announced. Dead records stay until the
    // next Dispatch, which sends no further exit for them.
    for (std::size_t k = 0; k < previous.size(); ++k) {
      if (!involved(previous[k])) continue;
      previous[k].dead = true;
      const PairRecord r = previous[k];
      if (r.trigger) SendTriggerEvent(r, 2);
    }
  }
}

}  // namespace platform::physics_detail
