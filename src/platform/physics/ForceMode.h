#pragma once
#include <cstdint>

namespace platform {

// How AddForce / AddTorque read their vector. Force and Acceleration act over the whole
// fixed step (held across every physics substep); Impulse and VelocityChange act at once.
//   Force           N (torque N·m), divided by mass (inertia)
//   Acceleration    m/s² (rad/s²), mass (inertia) ignored
//   Impulse         N·s (N·m·s): velocity += J / m at once
//   VelocityChange  m/s (rad/s) added at once, mass ignored
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freeze flags of a rigid body, along / about the world axes. Combine with |.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
         static_cast<std::uint32_t>(flag);
}

}  // namespace platform
