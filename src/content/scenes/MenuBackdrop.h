#pragma once
#include "menu/WeaponData.h"
#include "platform/core/GameObject.h"

namespace cranked {

class MenuStand;

// The menu's 3D set: sky, ground, the back wall, three stands and the cameras that look at
// them. The menu stand shows the bicycles in turn; the garage and character stands turn
// what they hold so the whole of it is seen.
struct MenuBackdrop {
  MenuStand& showStand;
  platform::Transform& garageStand;
  platform::Transform& characterStand;
  platform::GameObject& menuCam;
  platform::GameObject& garageCam;     // built off
  platform::GameObject& characterCam;  // built off
};

// Builds the set; the menu stand shows the models of `bicycles`.
MenuBackdrop BuildMenuBackdrop(const AllWeaponsData& bicycles);

}  // namespace cranked
