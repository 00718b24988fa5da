#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menu/WeaponData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/ui/Label.h"

namespace cranked {

class GarageItemBtn;
class MainMenu;

// What the bicycle tab and the character tab of the garage share: a row of item buttons
// built from a record list, a 3D preview on a stand, the name label and one action area
// (Select, Selected with Next, or exactly one unlock offer). The two tabs differ in their
// store keys, the ride choice they publish and a few steps, given by the hooks below.
class GarageTab : public platform::Behaviour {
 public:
  const AllWeaponsData* _weaponsdata = nullptr;  // owned by the scene's data holder
  platform::Template _characterbtnprefab;        // an item button (carries a GarageItemBtn)
  platform::Ref<platform::Transform> _content;   // the row the buttons go in
  std::vector<platform::Ref<GarageItemBtn>> _weaponBtns;
  std::int32_t _selectedid = 0;
  std::int32_t CurrentAdWatched = 0;
  platform::Ref<platform::GameObject> _selectBtn, _selectedBtn;
  platform::Ref<platform::GameObject> _unlockWithCoinsBtn, _unlockWithGemsBtn, _unlockWithAdsBtn;
  platform::Ref<platform::Label> _coinsPriceText, _gemsPriceText, _adsCountText;
  platform::Ref<platform::Label> _characterNameText, _characterDescriptionText;
  platform::Ref<platform::GameObject> _homeBtn, _NextBtn;
  platform::Ref<platform::GameObject> _noCashCoinsDialogue, _noCashGemsDialogue;
  platform::Ref<MainMenu> _mainMenu;
  platform::Ref<platform::Transform> _placeholder;
  platform::Ref<platform::GameObject> _currentweapon;

  void TrySelect(int _id);
  void SelectWeapon();
  // 0 pays coins, 2 pays gems ("Crystals"); any other value only refreshes the screen.
  void UnlockBtn(int type);
  // One more rewarded ad watched to the end for the item on show.
  void CheckWatchedAdofSpecificWeapon();
  void UpdateUI();
  void LoadWeapon();
  void initUi();

  // The record at `id`, or none.
  const WeaponData* Record(int id) const;
  GarageItemBtn* ButtonAt(int id) const;

  // Store keys and choices of this tab.
  virtual std::string UnlockKey(int index) const = 0;
  virtual std::string_view SelectedKey() const = 0;
  virtual void Publish(std::int32_t index) const = 0;  // into AppController

 protected:
  void Start() override;
  void OnEnable() override;

  virtual float ModelRise() const = 0;  // m above the stand
  virtual bool ShowsDescription() const = 0;
  virtual void AfterSelect() = 0;  // which of Next / Home a Select shows
  virtual void AfterSetup() {}

 private:
  bool IsUnlocked(int index) const;
  void Unlock(int index);
};

}  // namespace cranked
