#pragma once
// The garage's item records: one per bicycle and one per rider, authored in data/garage.json
// (read by content/GarageData). The position of a record in AllWeaponsData::_weapons is the
// item's index everywhere: button id, store keys, AppController::SelectedCycle/Character.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/ui/Sprite.h"

namespace cranked {

enum class UnlockType : std::int32_t { coins = 0, gems = 1, reward = 2, videoAd = 3 };

// The vocabulary the records share; no field or operation uses it.
enum class Vorr_WeaponType : std::int32_t {
  Smg = 0,
  Assault = 1,
  Sniper = 2,
  Shotgun = 3,
  Pistol = 4,
  Melee = 5
};

// Shown in the garage as Speed (_damage), Handling (_magCapacity), Suspension (_range) and
// Stunt (_fireRate); _Stability is kept with the record and not shown.
struct Vorr_WeaponStats {
  float _damage = 0.0f;
  float _magCapacity = 0.0f;
  float _range = 0.0f;
  float _fireRate = 0.0f;
  float _Stability = 0.0f;
};

struct ItemInfo {
  std::string itemName;
  std::string itemDescription;  // bicycles only
  UnlockType _unlockType = UnlockType::coins;
  std::string _unlockTip = "Can be unlocked through rewards";  // carried, not displayed
  std::int32_t videoAdcount = 0;                               // rewarded ads that unlock the item
  platform::SpriteRef _itemSprite;

  std::int32_t cost() const { return itemPrice; }
  void setCost(std::int32_t price) { itemPrice = price; }

 private:
  std::int32_t itemPrice = 10;  // coins or gems
};

struct WeaponData : ItemInfo {
  std::int32_t _weaponId = 0;
  Vorr_WeaponStats _stats;
  platform::Template _model;  // the preview shown on the garage stand
};

struct AllWeaponsData {
  std::vector<WeaponData> _weapons;
};

}  // namespace cranked
