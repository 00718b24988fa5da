#pragma once
// Bicycle templates: the object tree of one bicycle built from its designer record. The
// root (at ground level between the wheels, z forward) carries the frame body and its box,
// BicycleController, BicycleStatus, DriverController and SuspensionManager; below it the two
// physics wheels (sphere colliders on configurable joints), the posed visual parts, the rider
// seat and rig targets, and the colliders used only while the rider is thrown.
#include <memory>
#include <vector>

#include "content/loaders/BicycleData.h"
#include "platform/core/Template.h"

namespace platform {
class Material;
}

namespace cranked {

// Physics layers of the bicycle's bodies and of thrown riders. The bicycle's bodies touch
// only the world (not each other, not ragdolls); its ground ray does not see its own layer.
inline constexpr int kBicycleLayer = 8;
inline constexpr int kRagdollLayer = 9;

// `riders` become the trigger handler's DriversPrefab (indexed by SelectedCharacter).
platform::Template BicycleTemplate(const BicycleDef& def, std::vector<platform::Template> riders);

// `bicycle` dressed, as it is built, in the skin the player chose ("selectedSkin" indexes
// `skins`; an index outside them leaves the bicycle's own paint).
platform::Template WithChosenSkin(platform::Template bicycle,
                                  std::vector<std::shared_ptr<platform::Material>> skins);

// The garage's bicycles in data order, each seating one of `riders`.
std::vector<platform::Template> LoadBicycleTemplates(std::vector<platform::Template> riders);

}  // namespace cranked
