#pragma once
// The designer's description of every rider character, read from data/riders.json. One
// RiderDef per character, in garage order (the index is AppController::SelectedCharacter).
#include <filesystem>
#include <string>
#include <vector>

#include "content/loaders/BicycleData.h"
#include "platform/math/Types.h"
#include "rider/IkProperties.h"

namespace cranked {

// Body proportions and clothes. Lengths in metres for a rider of `height`; `girth` scales
// limb and torso thickness (1 = average).
struct RiderLook {
  float height = 1.75f;
  float girth = 1.0f;
  float shoulderWidth = 0.36f;
  float hipWidth = 0.18f;
  platform::Color skin, hair, shirt, sleeves, trousers, shoes, helmet, helmetStripe, gloves;
  bool ponytail = false;
  bool backpack = false;
};

// The tuning of the procedural IK, field for field as the handler names it.
struct RiderIkTuning {
  platform::Vector2 chestIKRange{0, 0}, hipIKRange{0, 0}, headIKRange{0, 0};
  float hipVerticalOscillation = 0.0f, hipMovementAggression = 0.0f, hipHorizontalCounterRotation = 0.0f;
  float chestVerticalOscillation = 0.0f, chestHorizontalCounterRotation = 0.0f,
        chestMovementAggression = 0.0f;
  float centered = 0.0f;
  NoiseProperties noise;
  BodyDampingProperties bodyDamping;
};

struct RiderRagdollTuning {
  int bodyPartMass = 1;
  float jointAngularDamping = 100.0f;
  float Stiffness = 1000.0f;
  float launchVelocityMultiplier = 1.0f;
};

struct RiderDef {
  std::string name;
  bool maleDriver = true;
  float walkSpeed = 1.4f;  // m/s of the walking character
  RiderLook look;
  RiderIkTuning ik;
  RiderRagdollTuning ragdoll;
};

// Reads and checks the file. Throws DataError ("<file>: <JSON path>: <reason>") for a
// missing field, a wrong type or a value a rider cannot work with.
std::vector<RiderDef> LoadRiders(const std::filesystem::path& file);
std::vector<RiderDef> ParseRiders(const std::string& text, const std::string& fileName);

}  // namespace cranked
