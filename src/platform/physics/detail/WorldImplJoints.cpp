// Configurable joints on Bullet's 6-DoF spring constraint: frames, limits, hand-made drives
// and projection.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletState.h"

namespace platform::physics_detail {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// A null body stands for the world, so it counts as immovable here, just like a kinematic body.
bool Dynamic(const Rigidbody* rb) { return rb && !rb->isKinematic(); }

// Joint basis (columns x = axis, y = secondary made perpendicular, z = x × y).
btMatrix3x3 JointBasis(btVector3 x, btVector3 y) {
  // A zero-length axis can't be normalized, so it falls back to X.
  if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
  x.normalize();
  // Removing the part of y along x makes the two perpendicular: with x = (1,0,0), y = (1,1,0)
  // becomes (0,1,0).
  y -= x * x.dot(y);
  if (y.length2() < 1e-12f) {
    // The secondary was zero or parallel to the axis. The substitute must not be nearly parallel
    // to x, or the projection would vanish again: an axis of (0,1,0) therefore takes Z instead of
    // Y.
    y = std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
    y -= x * x.dot(y);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  // btMatrix3x3 takes its elements row by row, so the three axes end up as columns and the matrix
  // maps joint coordinates to the space x and y were given in.
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Spring-damper force on an effective mass m over a substep h: spring * error + damper *
// velocityError, as designers define it, so a drive carrying a load sags exactly load /
// spring. Two guards keep stiff drives on light bodies stable: the damper is solved
// implicitly (it can at most stop the relative motion within the substep), and the spring
// is held to m / h² (one radian of step phase), beyond which explicit stepping would blow up.
float DriveForce(float m, float k, float c, float error, float velocityError, float h) {
  // Without a usable mass the guards have nothing to scale by, so the plain law applies. Writing
  // the test as !(m > 0) sends NaN this way too.
  if (!(m > 0) || !std::isfinite(m)) return k * error + c * velocityError;
  // With m = 1 and h = 0.01 the ceiling is 10000, so a spring of 50000 acts as 10000.
  const float spring = std::min(k, m / (h * h));
  // With m = 1, h = 0.01 and c = 100 the damper acts as 100 / (1 + 1) = 50. As c grows, the result
  // approaches m / h = 100, the value that cancels the velocity error in exactly one substep.
  const float damper = c / (1.0f + c * h / m);
  return spring * error + damper * velocityError;
}

// A negative or NaN maximum force counts as 0 (the drive does nothing).
float Limit(float maxF) { return maxF > 0 ? maxF : 0.0f; }

// Limit keeps the lower bound from exceeding the upper one, which std::clamp requires.
float Cap(float f, float maxF) { return std::clamp(f, -Limit(maxF), Limit(maxF)); }

// Scales the whole vector, so its direction survives the cap: (3,4,0) held to 2.5 becomes
// (1.5,2,0).
btVector3 CapLength(const btVector3& v, float maxF) {
  maxF = Limit(maxF);
  const float len = v.length();
  return len > maxF && len > 0 ? v * (maxF / len) : v;
}

// Rotation vector (axis * angle, radians) of the shortest rotation q.
btVector3 RotationVector(btQuaternion q) {
  // q and -q are the same rotation; the one with w >= 0 has an angle of at most half a turn.
  if (q.w() < 0) q = -q;
  const btVector3 v(q.x(), q.y(), q.z());
  const float s = v.length();
  // For tiny angles the sine of the half angle equals the half angle, so doubling the vector part
  // gives the result without dividing by nearly zero.
  if (s < 1e-9f) return v * 2.0f;
  // A quarter turn about z has s = w = 0.7071: atan2 gives 0.7854, doubled 1.5708, and dividing by
  // s rescales the vector part to (0,0,1.5708).
  return v * (2.0f * std::atan2(s, q.w()) / s);
}

// For the world the identity is returned, so a joint frame stored against a null body is already
// in world coordinates.
btTransform ObjectFrameOf(const Rigidbody* rb) {
  return rb ? rb->state()->ObjectFrameOfBody() : btTransform::getIdentity();
}

btVector3 PointVelocity(const Rigidbody* rb, const btVector3& p) {
  if (!rb) return {0, 0, 0};
  const btRigidBody& b = *rb->state()->body;
  // Despite its name, this Bullet call takes an offset from the centre of mass in world
  // orientation, and adds the spin's share, angular velocity × offset, to the linear velocity.
  return b.getVelocityInLocalPoint(p - b.getCenterOfMassPosition());
}

btVector3 AngularVelocity(const Rigidbody* rb) {
  return rb ? rb->state()->body->getAngularVelocity() : btVector3(0, 0, 0);
}

// Immovable bodies count as infinitely heavy, so the inverse masses of both sides can simply be
// added.
float InverseMass(const Rigidbody* rb) { return Dynamic(rb) ? 1.0f / rb->mass() : 0.0f; }

// dir must be a world-space unit vector; the result is the angular acceleration about dir per unit
// of torque about it.
float InverseInertiaAlong(const Rigidbody* rb, const btVector3& dir) {
  if (!Dynamic(rb)) return 0.0f;
  const btRigidBody& b = *rb->state()->body;
  return dir.dot(b.getInvInertiaTensorWorld() * dir);
}

}  // namespace

void WorldImpl::AddJoint(ConfigurableJoint& j) {
  JointState& js = *j.state();
  // Adding twice would put the joint in the list twice, so a registered joint is left as it is.
  if (js.registered) return;
  js.world = this;
  js.self = &j;
  js.registered = true;
  joints.push_back(&j);
  // Builds this joint if its bodies are ready, and gives other joints still waiting for a body
  // another chance.
  RefreshJoints();
}

void WorldImpl::RemoveJoint(ConfigurableJoint& j) {
  JointState& js = *j.state();
  if (!js.registered) return;
  // The constraint goes first, while the joint is still registered. The captured frames stay in
  // the state, so adding the joint again with the same bodies keeps its original rest pose.
  DestroyConstraint(j);
  joints.erase(std::remove(joints.begin(), joints.end(), &j), joints.end());
  js.registered = false;
}

void WorldImpl::RefreshJoints() {
  for (ConfigurableJoint* j : joints) {
    // Joints that already have a constraint are skipped, so this can be called whenever a body may
    // have become available.
    if (!j->state()->constraint) BuildConstraint(*j);
  }
}

void WorldImpl::DestroyConstraint(ConfigurableJoint& j) {
  JointState& js = *j.state();
  if (!js.constraint) return;
  // The Bullet world holds a plain pointer to the constraint, so it must be removed there before
  // reset frees it.
  world.removeConstraint(js.constraint.get());
  js.constraint.reset();
}

// Creates the constraint from frames kept in object coordinates. If a body is not ready it returns
// without one, so callers must check js.constraint afterwards instead of assuming success.
void WorldImpl::BuildConstraint(ConfigurableJoint& j) {
  JointState& js = *j.state();
  Rigidbody* own = j.gameObject().GetComponent<Rigidbody>();
  Rigidbody* conn = j.connectedBody().get();
  if (!own || !own->state() || !own->state()->inWorld) return;
  if (conn && (!conn->state() || !conn->state()->inWorld)) return;
  if (conn == own) return;

  // Frames are captured once for a pair of bodies. A rebuild for another reason, such as a changed
  // swapBodies, reuses them; capturing again would make the joint's present displacement its new
  // zero.
  if (!js.framesValid || js.own != own || js.conn != conn) {
    // Frames from the present pose (transforms hold what game code just set).
    const Transform& to = own->transform();
    const btTransform ownObj = ObjectFrame(to);
    btVector3 ax = ToBt(j.axis()), sec = ToBt(j.secondaryAxis());
    if (j.configuredInWorldSpace) {
      // The transpose of a rotation is its inverse, so this turns the world axes into the owner's
      // local ones.
      ax = ownObj.getBasis().transpose() * ax;
      sec = ownObj.getBasis().transpose() * sec;
    }
    const btVector3 anchorWorld = ToBt(to.TransformPoint(j.anchor()));
    js.frameOwn = btTransform(JointBasis(ax, sec), ownObj.invXform(anchorWorld));
    const btTransform jointWorld = ownObj * js.frameOwn;
    const btTransform connObj = conn ? ObjectFrame(conn->transform()) : btTransform::getIdentity();
    btVector3 connAnchor;
    if (j.autoConfigureConnectedAnchor) {
      // Both anchors are the same world point here, so the joint starts with no linear offset.
      connAnchor = connObj.invXform(anchorWorld);
      j.connectedAnchor_ =
          conn ? conn->transform().InverseTransformPoint(FromBt(anchorWorld)) : FromBt(anchorWorld);
    } else {
      // Without a connected body the anchor is read as a world position.
      connAnchor = conn ? connObj.invXform(ToBt(conn->transform().TransformPoint(j.connectedAnchor())))
                        : ToBt(j.connectedAnchor());
    }
    // The connected side gets the joint's present world orientation in its own coordinates. Both
    // frames therefore coincide in rotation at capture, and angles and drive targets are measured
    // from this pose, however the two bodies are turned.
    js.frameConn = btTransform(connObj.getBasis().transpose() * jointWorld.getBasis(), connAnchor);
    js.framesValid = true;
  }
  js.own = own;
  js.conn = conn;
  // Swapping needs two bodies: against the world, the world remains the first side.
  js.swapped = j.swapBodies && conn;
  js.collide = j.enableCollision;

  btRigidBody& ownBody = *own->state()->body;
  // Bullet places bodies by their centre of mass, which is the object frame times comOffset, so
  // the inverse offset converts an object-relative frame to a body-relative one.
  const btTransform ownFrame = own->state()->comOffset.inverse() * js.frameOwn;
  if (conn) {
    btRigidBody& connBody = *conn->state()->body;
    const btTransform connFrame = conn->state()->comOffset.inverse() * js.frameConn;
    // Bullet measures the joint's offset and limits in the frame of its first body. That is
    // normally the connected body; swapping makes it the owner.
    if (js.swapped) {
      js.constraint =
          std::make_unique<btGeneric6DofSpring2Constraint>(ownBody, connBody, ownFrame, connFrame, RO_XYZ);
    } else {
      js.constraint =
          std::make_unique<btGeneric6DofSpring2Constraint>(connBody, ownBody, connFrame, ownFrame, RO_XYZ);
    }
  } else {
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(ownBody, ownFrame, RO_XYZ);
    // The single-body constructor derives the world-side frame from the body's present pose.
    // Replacing it with the stored frame keeps the original rest pose when a displaced joint is
    // rebuilt.
    js.constraint->setFrames(js.frameConn, ownFrame);
  }
  for (int i = 0; i < 6; ++i) {
    // Each step corrects 80% of a limit's error, so 0.01 m of drift asks for 0.008 m back; zero
    // CFM keeps the limits rigid.
    js.constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
    js.constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, i);
  }
  js.feedback = btJointFeedback();
  // The constraint keeps only a pointer, so the feedback structure lives in the joint's state, and
  // Step reads it from there.
  js.constraint->setJointFeedback(&js.feedback);
  js.constraint->enableFeedback(true);
  ApplyJointSettings(j);
  // Bullet's flag means "disable collisions between the linked bodies", hence the negation. It
  // takes effect when the constraint is added, so changing it requires a rebuild.
  world.addConstraint(js.constraint.get(), !j.enableCollision);
}

// Takes over changed axes without rebuilding. The anchors keep their origins, but both bases are
// derived from the present pose, so the current relative rotation becomes the joint's new zero.
void WorldImpl::UpdateConstraintFrames(ConfigurableJoint& j) {
  JointState& js = *j.state();
  if (!js.constraint) return;
  Rigidbody* own = js.own;
  Rigidbody* conn = js.conn;
  const Transform& to = own->transform();
  const btTransform ownObj = ObjectFrame(to);
  btVector3 ax = ToBt(j.axis()), sec = ToBt(j.secondaryAxis());
  if (j.configuredInWorldSpace) {
    ax = ownObj.getBasis().transpose() * ax;
    sec = ownObj.getBasis().transpose() * sec;
  }
  js.frameOwn.setBasis(JointBasis(ax, sec));
  const btTransform connObj = conn ? ObjectFrame(conn->transform()) : btTransform::getIdentity();
  js.frameConn.setBasis(connObj.getBasis().transpose() * (ownObj.getBasis() * js.frameOwn.getBasis()));
  const btTransform ownFrame = own->state()->comOffsetInverse * js.frameOwn;
  const btTransform connFrame = conn ? conn->state()->comOffsetInverse * js.frameConn : js.frameConn;
  // The frames only, not setFrames: the solver derives the constraint's world frames from
  // them before every use, and a steered wheel's axis is set every step.
  btGeneric6DofSpring2Constraint& c = *js.constraint;
  // A and B must follow the body order chosen in BuildConstraint, or each body would get the
  // other's frame.
  c.getFrameOffsetA() = js.swapped ? ownFrame : connFrame;
  c.getFrameOffsetB() = js.swapped ? connFrame : ownFrame;
}

// Derives the body-relative frames of the joints on rb anew from the stored object-relative ones,
// so the anchors stay put on the objects when a centre-of-mass offset changes.
void WorldImpl::UpdateJointsOf(Rigidbody& rb) {
  for (ConfigurableJoint* j : joints) {
    JointState& js = *j->state();
    if (!js.constraint || (js.own != &rb && js.conn != &rb)) continue;
    const btTransform ownFrame = js.own->state()->comOffset.inverse() * js.frameOwn;
    const btTransform connFrame =
        js.conn ? js.conn->state()->comOffset.inverse() * js.frameConn : js.frameConn;
    if (js.swapped)
      js.constraint->setFrames(ownFrame, connFrame);
    else
      js.constraint->setFrames(connFrame, ownFrame);
  }
}

// Needs a built constraint and js.own set. Step calls it for joints it does not rebuild, so edited
// limits act from the next step. In Bullet's convention, equal bounds lock an axis and a lower
// bound above the upper one frees it.
void WorldImpl::ApplyJointSettings(ConfigurableJoint& j) {
  JointState& js = *j.state();
  btGeneric6DofSpring2Constraint& c = *js.constraint;
  const ConfigurableJointMotion lin[3] = {j.xMotion, j.yMotion, j.zMotion};
  const bool softLinear = j.linearLimitSpring.spring > 0;
  // A negative limit counts as 0, which holds a Limited axis at its centre; passed on unchanged it
  // would give crossed bounds and free the axis.
  const float L = std::max(j.linearLimit.limit, 0.0f);
  for (int i = 0; i < 3; ++i) {
    switch (lin[i]) {
      case ConfigurableJointMotion::Locked:
        c.setLimit(i, 0, 0);
        break;
      case ConfigurableJointMotion::Limited:
        if (softLinear)
          c.setLimit(i, 1, -1);  // the soft limit acts by hand
        else
          c.setLimit(i, -L, L);
        break;
      case ConfigurableJointMotion::Free:
        c.setLimit(i, 1, -1);
        break;
    }
  }
  auto angular = [&](int i, ConfigurableJointMotion m, float lo, float hi) {
    switch (m) {
      case ConfigurableJointMotion::Locked:
        c.setLimit(3 + i, 0, 0);
        break;
      case ConfigurableJointMotion::Limited:
        // Sorting keeps a reversed pair from reading as free: low 30° and high -10° become the
        // range -10° to 30°.
        c.setLimit(3 + i, std::min(lo, hi), std::max(lo, hi));
        break;
      case ConfigurableJointMotion::Free:
        c.setLimit(3 + i, 1, -1);
        break;
    }
  };
  angular(0, j.angularXMotion, j.lowAngularXLimit.limit * kDegToRad, j.highAngularXLimit.limit * kDegToRad);
  // The middle Euler axis must stay within ±90°.
  const float yLim = std::min(std::fabs(j.angularYLimit.limit), 89.0f) * kDegToRad;
  angular(1, j.angularYMotion, -yLim, yLim);
  const float zLim = std::fabs(j.angularZLimit.limit) * kDegToRad;
  angular(2, j.angularZMotion, -zLim, zLim);
  // The more demanding body decides; the floor of 1 keeps the value a valid override.
  int iterations = js.own->solverIterations;
  if (js.conn) iterations = std::max(iterations, js.conn->solverIterations);
  c.setOverrideNumSolverIterations(std::max(iterations, 1));
}

// Runs before each substep's solve, since Bullet clears applied forces after stepping. It measures
// the second body relative to the first, applies equal and opposite loads, and adds them to the
// joint's reported sums.
void WorldImpl::ApplyJointDrives(ConfigurableJoint& j, float h) {
  JointState& js = *j.state();
  // Same order as the constraint's bodies A and B. Either pointer may be null when the joint is
  // tied to the world, and the helpers accept that.
  Rigidbody* first = js.swapped ? js.own : js.conn;
  Rigidbody* second = js.swapped ? js.conn : js.own;

  // Which parts act at all: a joint without drives or soft limits (a wheel's hub) costs
  // no more than this look.
  const ConfigurableJointMotion lin[3] = {j.xMotion, j.yMotion, j.zMotion};
  const JointDrive* drives[3] = {&j.xDrive, &j.yDrive, &j.zDrive};
  bool anyLinear = false;
  for (int i = 0; i < 3; ++i) {
    if (lin[i] == ConfigurableJointMotion::Locked) continue;
    anyLinear = anyLinear || drives[i]->positionSpring != 0 || drives[i]->positionDamper != 0 ||
                (lin[i] == ConfigurableJointMotion::Limited && j.linearLimitSpring.spring > 0);
  }
  const bool slerp = j.rotationDriveMode == RotationDriveMode::Slerp;
  const bool anyAngular =
      slerp ? (j.slerpDrive.positionSpring != 0 || j.slerpDrive.positionDamper != 0)
            : (j.angularXDrive.positionSpring != 0 || j.angularXDrive.positionDamper != 0 ||
               j.angularYZDrive.positionSpring != 0 || j.angularYZDrive.positionDamper != 0);
  if (!anyLinear && !(anyAngular && (Dynamic(first) || Dynamic(second)))) return;

  const btTransform& firstFrameObj = js.swapped ? js.frameOwn : js.frameConn;
  const btTransform& secondFrameObj = js.swapped ? js.frameConn : js.frameOwn;
  const btTransform wf = ObjectFrameOf(first) * firstFrameObj;
  const btTransform ws = ObjectFrameOf(second) * secondFrameObj;
  const btMatrix3x3 R = wf.getBasis();
  const btMatrix3x3 Rt = R.transpose();
  btVector3 forceOnSecond(0, 0, 0), torqueOnSecond(0, 0, 0);

  // Linear drives and soft limits.
  const float invMass = InverseMass(first) + InverseMass(second);
  if (anyLinear && invMass > 0) {
    const float m = 1.0f / invMass;
    // The offset is expressed in the first frame's axes, so component i belongs to motion i and to
    // its drive.
    const btVector3 p = Rt * (ws.getOrigin() - wf.getOrigin());
    const btVector3 v = Rt * (PointVelocity(second, ws.getOrigin()) - PointVelocity(first, wf.getOrigin()));
    const float L = std::max(j.linearLimit.limit, 0.0f);
    btVector3 f(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      if (lin[i] == ConfigurableJointMotion::Locked) continue;
      const JointDrive& d = *drives[i];
      if (d.positionSpring != 0 || d.positionDamper != 0) {
        const float fi = DriveForce(m, d.positionSpring, d.positionDamper, j.targetPosition[i] - p[i],
                                    j.targetVelocity[i] - v[i], h);
        // maximumForce caps the drive alone; the soft limit below is added uncapped.
        f[i] += Cap(fi, d.maximumForce);
      }
      if (lin[i] == ConfigurableJointMotion::Limited && j.linearLimitSpring.spring > 0) {
        // Signed distance beyond the range: with L = 0.5, p = 0.7 gives 0.2 and p = 0.3 gives 0,
        // so spring and damper both rest inside the limit.
        const float excess = p[i] - std::clamp(p[i], -L, L);
        if (excess != 0) {
          f[i] += DriveForce(m, j.linearLimitSpring.spring, j.linearLimitSpring.damper, -excess, -v[i], h);
        }
      }
    }
    forceOnSecond = R * f;
  }

  // Angular drives.
  if (anyAngular && (Dynamic(first) || Dynamic(second))) {
    const btQuaternion r = wf.getRotation().inverse() * ws.getRotation();
    // The target is the inverse of targetRotation: a setting of +30° about x drives the second
    // frame to -30° about x relative to the first.
    const btQuaternion target = ToBt(glm::normalize(j.targetRotation)).inverse();
    // target * r⁻¹ is the turn that, applied after r, reaches the target, so the error comes out
    // in the first frame's axes, as w does.
    const btVector3 error = RotationVector(target * r.inverse());
    const btVector3 w = Rt * (AngularVelocity(second) - AngularVelocity(first));
    const btVector3 wt = ToBt(j.targetAngularVelocity);
    btVector3 tau(0, 0, 0);
    auto inertiaAlong = [&](const btVector3& jointDir) {
      const btVector3 dir = R * jointDir;
      // Combines both bodies as the reduced mass does for linear drives. Zero means neither can
      // turn about this direction.
      const float inv = InverseInertiaAlong(first, dir) + InverseInertiaAlong(second, dir);
      return inv > 0 ? 1.0f / inv : 0.0f;
    };
    if (slerp) {
      const JointDrive& d = j.slerpDrive;
      // The unguarded torque only supplies the direction along which the effective inertia is
      // taken; the guarded spring and damper then make the actual torque.
      const btVector3 raw = d.positionSpring * error + d.positionDamper * (wt - w);
      if (raw.length2() > 0) {
        const float I = inertiaAlong(raw.normalized());
        const float spring = I > 0 ? std::min(d.positionSpring, I / (h * h)) : d.positionSpring;
        const float damper = I > 0 ? d.positionDamper / (1.0f + d.positionDamper * h / I) : d.positionDamper;
        // Slerp caps the torque as one vector, which keeps its direction; the per-axis mode caps
        // components separately.
        tau = CapLength(spring * error + damper * (wt - w), d.maximumForce);
      }
    } else {
      const ConfigurableJointMotion ang[3] = {j.angularXMotion, j.angularYMotion, j.angularZMotion};
      for (int i = 0; i < 3; ++i) {
        if (ang[i] == ConfigurableJointMotion::Locked) continue;
        // Y and Z share one drive; X has its own.
        const JointDrive& d = i == 0 ? j.angularXDrive : j.angularYZDrive;
        if (d.positionSpring == 0 && d.positionDamper == 0) continue;
        btVector3 e(0, 0, 0);
        e[i] = 1;
        const float I = inertiaAlong(e);
        tau[i] =
            Cap(DriveForce(I, d.positionSpring, d.positionDamper, error[i], wt[i] - w[i], h), d.maximumForce);
      }
    }
    torqueOnSecond = R * tau;
  }

  if (forceOnSecond.length2() == 0 && torqueOnSecond.length2() == 0) return;
  if (Dynamic(second)) {
    btRigidBody& b = *second->state()->body;
    // Bullet expects the lever arm from the centre of mass, in world orientation.
    b.applyForce(forceOnSecond, ws.getOrigin() - b.getCenterOfMassPosition());
    b.applyTorque(torqueOnSecond);
  }
  if (Dynamic(first)) {
    btRigidBody& b = *first->state()->body;
    b.applyForce(-forceOnSecond, wf.getOrigin() - b.getCenterOfMassPosition());
    b.applyTorque(-torqueOnSecond);
  }
  const float sign = js.swapped ? -1.0f : 1.0f;  // the owner is the second body unless swapped
  // Step divides these sums by its substep count, so the reported force is the average of drives
  // and constraint together.
  js.forceSum += FromBt(forceOnSecond) * sign;
  js.torqueSum += FromBt(torqueOnSecond) * sign;
}

// Corrects the second body's pose after the substeps, leaving its velocity alone. A kinematic or
// absent second body is not moved.
void WorldImpl::ProjectJoint(ConfigurableJoint& j) {
  JointState& js = *j.state();
  if (j.projectionMode == JointProjectionMode::None || !js.constraint) return;
  Rigidbody* first = js.swapped ? js.own : js.conn;
  Rigidbody* second = js.swapped ? js.conn : js.own;
  if (!Dynamic(second)) return;
  const btTransform& firstFrameObj = js.swapped ? js.frameOwn : js.frameConn;
  const btTransform& secondFrameObj = js.swapped ? js.frameConn : js.frameOwn;
  btRigidBody& body = *second->state()->body;

  // Rotation, when every angular axis is locked.
  if (j.angularXMotion == ConfigurableJointMotion::Locked &&
      j.angularYMotion == ConfigurableJointMotion::Locked &&
      j.angularZMotion == ConfigurableJointMotion::Locked) {
    const btTransform wf = ObjectFrameOf(first) * firstFrameObj;
    const btTransform ws = ObjectFrameOf(second) * secondFrameObj;
    btQuaternion r = wf.getRotation().inverse() * ws.getRotation();
    if (r.w() < 0) r = -r;
    // Rounding can push w just above 1, where acos would return NaN.
    const float angle = 2.0f * std::acos(std::min(1.0f, r.w()));
    const float allowed = std::max(j.projectionAngle, 0.0f) * kDegToRad;
    if (angle > allowed) {
      // Keeps the permitted share of the error: at 10° with 4° allowed, the slerp factor 0.4
      // leaves 4°.
      const btQuaternion keep = btQuaternion::getIdentity().slerp(r, allowed / angle);
      // The world-space turn that takes the present second frame to the first frame plus the
      // permitted error.
      const btQuaternion fix = (wf.getRotation() * keep) * ws.getRotation().inverse();
      btTransform com = body.getCenterOfMassTransform();
      // Turn about the joint's anchor.
      const btVector3 anchor = ws.getOrigin();
      // Turning the centre of mass about the anchor leaves the anchor in place, so this adds no
      // position error.
      com.setOrigin(anchor + quatRotate(fix, com.getOrigin() - anchor));
      com.setRotation(fix * com.getRotation());
      body.setCenterOfMassTransform(com);
      body.setInterpolationWorldTransform(com);
    }
  }
  // Position along locked axes and beyond limits.
  const btTransform wf = ObjectFrameOf(first) * firstFrameObj;
  // Measured afresh, because the rotation step may have turned the body.
  const btTransform ws = ObjectFrameOf(second) * secondFrameObj;
  const btVector3 p = wf.getBasis().transpose() * (ws.getOrigin() - wf.getOrigin());
  const ConfigurableJointMotion lin[3] = {j.xMotion, j.yMotion, j.zMotion};
  const float L = std::max(j.linearLimit.limit, 0.0f);
  btVector3 err(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    if (lin[i] == ConfigurableJointMotion::Locked)
      err[i] = p[i];
    else if (lin[i] == ConfigurableJointMotion::Limited)
      err[i] = p[i] - std::clamp(p[i], -L, L);
  }
  const float len = err.length();
  const float allowed = std::max(j.projectionDistance, 0.0f);
  if (len > allowed) {
    // Moves just far enough to leave the permitted error: length 0.5 with 0.1 allowed scales by
    // 0.8 and shifts 0.4. Since len exceeds a non-negative value, the division is sound.
    const btVector3 move = wf.getBasis() * (err * ((len - allowed) / len));
    btTransform com = body.getCenterOfMassTransform();
    com.setOrigin(com.getOrigin() - move);
    body.setCenterOfMassTransform(com);
    body.setInterpolationWorldTransform(com);
  }
}

}  // namespace platform::physics_detail
