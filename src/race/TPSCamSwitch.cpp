/*
 * Chooses the chase camera's target in two passes each late frame. The first goes by whether the
 * external character is active and also sets the height. The second lets a dislodged rider's
 * ragdoll override that target, using FindDescendant to look up the bone.
 */
#include "race/TPSCamSwitch.h"

#include <string_view>

#include "bicycle/BicycleStatus.h"
#include "platform/core/Transform.h"
#include "race/BicycleCamera.h"
#include "race/GameManager.h"

namespace cranked {

namespace {
// Searches depth-first, so a match inside an earlier child wins over a later sibling. The starting
// transform itself is not tested.
platform::Transform* FindDescendant(platform::Transform& t, std::string_view name) {
  for (platform::Transform* c : t.children()) {
    if (c->gameObject().name() == name) return c;
    if (platform::Transform* found = FindDescendant(*c, name)) return found;
  }
  return nullptr;
}
}  // namespace

void TPSCamSwitch::LateUpdate() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->_currentCycle || !bicycleCamera) return;
  BicycleCamera& cam = *bicycleCamera;
  const bool thrown = bicycleStatus && bicycleStatus->dislodged;
  if (externalCharacter) {
    if (externalCharacter->ActiveInHierarchy()) {
      cam.target = &externalCharacter->transform();
      cam.height = 3.0f;
      cam.lookAtHeight = 1.0f;
    } else {
      if (cyclist) cam.target = &cyclist->transform();
      cam.height = gm->_isdidislodgedinWater ? 1.5f : thrown ? 5.0f : 1.5f;
    }
  }
  // Cleared every frame, so it is true only while the hips are found; otherwise the target chosen
  // above stands.
  cam.thrownTarget = false;
  if (thrown) {
    if (bicycleStatus->instantiatedRagdoll) {
      if (platform::Transform* hips =
              FindDescendant(bicycleStatus->instantiatedRagdoll->transform(), "mixamorig:Hips")) {
        cam.target = hips;
        cam.thrownTarget = true;
      }
    }
  } else if (!externalCharacter && cyclist) {
    cam.target = &cyclist->transform();
  }
}

}  // namespace cranked
