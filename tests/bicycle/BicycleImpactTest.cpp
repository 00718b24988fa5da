// What throws the rider, bicycle by bicycle, with the thresholds the bicycles ship with:
// hurdles and walls above a walking pace, nose-first landings and landing on the back do;
// a clean landing, brushing a railing and rolling slowly into something do not.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "support/BikeFixture.h"

namespace cranked {
namespace {

using platform::Vector3;
using test::BikeFixture;

enum class Hit { Physical, OnItsBack, TailFirst };

struct ImpactCase {
  const char* what;
  Hit hit;
  float lane;   // BikeTestTrack lane
  float z;      // where the bicycle starts along it
  float yaw;    // heading, degrees (+ turns right)
  float pitch;  // degrees, + nose down
  float speed;  // m/s along the frame's forward axis
  bool thrown;
};

// Puts the bicycle at `p` pitched nose-down by `pitch`, every body moving along the frame's
// forward axis at `speed`, nothing spinning.
void Launch(BikeFixture& f, Vector3 p, float yaw, float pitch, float speed) {
  platform::Transform& t = f.bike().transform();
  t.SetPositionAndRotation(p, platform::rot(pitch, yaw, 0.0f));
  for (platform::Rigidbody* b : f.bike().gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
    b->SetVelocity(t.forward() * speed);
    b->SetAngularVelocity(Vector3(0.0f));
  }
}

// Height of the frame's origin that leaves the lowest wheel `gap` metres above the ground
// when the frame is pitched nose-down by `pitch`.
float HeightFor(const BicycleDef& d, float pitch, float gap) {
  const float a = pitch * platform::kDeg2Rad;
  float lowest = 0.0f;
  for (const WheelDef* w : {&d.front, &d.rear}) {
    const float center = w->anchor.y * std::cos(a) - w->anchor.z * std::sin(a);
    lowest = std::min(lowest, center - w->radius);
  }
  return gap - lowest;
}

// A collision handed to the crash detection as the physics would: the ground under the
// frame, closing at `speed`, the frame turned by (pitch, 0, roll) at that moment.
void HitGround(BikeFixture& f, float pitch, float roll, float speed, bool rearWheel) {
  platform::Transform& t = f.bike().transform();
  t.SetRotation(platform::rot(pitch, 0.0f, roll));
  platform::Collision c;
  c.relativeVelocity = {0.0f, speed, 0.0f};
  platform::ContactPoint p;
  p.point = t.position();
  p.normal = {0.0f, 1.0f, 0.0f};
  c.contacts.push_back(p);
  if (rearWheel) {
    c.thisCollider = f.bike().rPhysicsWheel->GetComponent<platform::Collider>();
    f.status().OnWheelCollisionEnter(c);
  } else {
    f.status().OnCollisionEnter(c);
  }
}

TEST(BicycleImpact, EachBicycleThrowsTheRiderOnHardHitsAndRidesThroughGentleOnes) {
  using T = BikeTestTrack;
  const ImpactCase cases[] = {
      {"riding into a hurdle at 10 m/s", Hit::Physical, T::kHurdle, T::kHurdleZ - 4.0f, 0, 0, 10.0f, true},
      {"rolling into a hurdle at 1.2 m/s", Hit::Physical, T::kHurdle, T::kHurdleZ - 1.0f, 0, 0, 1.2f, false},
      {"riding into a wall at 3 m/s", Hit::Physical, T::kWall, T::kWallZ - 2.0f, 0, 0, 3.0f, true},
      {"rolling into a wall at 1.2 m/s", Hit::Physical, T::kWall, T::kWallZ - 1.0f, 0, 0, 1.2f, false},
      {"brushing the railing at 8 m/s, 8 degrees in", Hit::Physical, T::kRailing, 5.0f, 8.0f, 0, 8.0f, false},
      {"a level landing from 1.5 m at 6 m/s", Hit::Physical, T::kFlat, 5.0f, 0, 0, 6.0f, false},
      {"landing 60 degrees nose-first at 6 m/s", Hit::Physical, T::kFlat, 5.0f, 0, 60.0f, 6.0f, true},
      {"landing 30 degrees nose-first at 6 m/s", Hit::Physical, T::kFlat, 5.0f, 0, 30.0f, 6.0f, false},
      {"landing on its back at 4 m/s", Hit::OnItsBack, T::kFlat, 5.0f, 0, 0, 4.0f, true},
      {"landing 60 degrees tail-first at 6 m/s", Hit::TailFirst, T::kFlat, 5.0f, 0, -60.0f, 5.2f, false},
  };
  for (int bike = 0; bike < static_cast<int>(test::ShippedBicycles().size()); ++bike) {
    for (const ImpactCase& c : cases) {
      SCOPED_TRACE(test::ShippedBicycles()[static_cast<std::size_t>(bike)].name + ": " + c.what);
      BikeFixture f({.bike = bike, .spawn = T::Spawn(c.lane, c.z), .yaw = c.yaw});
      if (c.hit == Hit::Physical) {
        const bool drop = c.lane == T::kFlat;
        const float y = !drop ? 0.0f : c.pitch == 0.0f ? 1.5f : HeightFor(f.def(), c.pitch, 0.15f);
        Launch(f, {c.lane, y, c.z}, c.yaw, c.pitch, c.speed);
        f.RunUntil([&] { return f.status().dislodged; }, 2.5f);
      } else {
        HitGround(f, c.pitch, c.hit == Hit::OnItsBack ? 180.0f : 0.0f, c.speed, c.hit == Hit::TailFirst);
        f.Frames(1);
      }
      EXPECT_EQ(f.status().dislodged, c.thrown);
    }
  }
}

}  // namespace
}  // namespace cranked
