/*
 * Builds the row of item buttons in Start, then keeps the outlined button, the preview model and
 * the action area in step with _selectedid. TrySelect only puts an item on show; SelectWeapon
 * stores and publishes it as the choice. Unlock flags and the choice are kept under keys the
 * derived tab supplies, and UpdateUI reads them afresh, so a change has to be written before
 * UpdateUI runs.
 */
#include "menu/GarageTab.h"

#include <string>

#include "menu/GarageItemBtn.h"
#include "menu/MainMenu.h"
#include "platform/core/Log.h"
#include "platform/core/NullSafe.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyManager.h"
#include "player/CustomPrefs.h"
#include "player/PrefKeys.h"

namespace cranked {

using platform::PreferenceStore;

const WeaponData* GarageTab::Record(int id) const {
  // Ids can come straight from the store, so they are range-checked here; callers take null as
  // nothing to show or sell.
  if (_weaponsdata == nullptr || id < 0 || id >= static_cast<int>(_weaponsdata->_weapons.size()))
    return nullptr;
  return &_weaponsdata->_weapons[static_cast<std::size_t>(id)];
}

GarageItemBtn* GarageTab::ButtonAt(int id) const {
  if (id < 0 || id >= static_cast<int>(_weaponBtns.size())) return nullptr;
  return _weaponBtns[static_cast<std::size_t>(id)].get();
}

bool GarageTab::IsUnlocked(int index) const { return CustomPrefs::GetBoolean(UnlockKey(index)); }

void GarageTab::Unlock(int index) {
  CustomPrefs::SetBoolean(UnlockKey(index), true);
  if (GarageItemBtn* b = ButtonAt(index); b != nullptr && b->_lock) b->_lock->SetActive(false);
}

void GarageTab::Start() {
  _weaponBtns.clear();
  // The buttons must exist before TrySelect, which outlines one of them.
  initUi();
  CustomPrefs::SetBoolean(UnlockKey(0), true);  // the first item is always owned
  const std::int32_t chosen = PreferenceStore::ReadInt(SelectedKey(), 0);
  Publish(chosen);
  // Replaces the _selectedid that initUi left at the last item. AfterSetup follows because the
  // bicycle tab's stat bars read the record selected here.
  TrySelect(chosen);
  AfterSetup();
}

void GarageTab::OnEnable() {
  SetActive(_NextBtn, false);
  SetActive(_homeBtn, false);
}

void GarageTab::initUi() {
  if (_weaponsdata == nullptr || !_characterbtnprefab) return;
  for (std::size_t i = 0; i < _weaponsdata->_weapons.size(); ++i) {
    platform::GameObject& g = gameObject().world().Instantiate(_characterbtnprefab, transform().position(),
                                                               platform::kIdentityRotation, _content.get());
    g.transform().SetLocalScale({1, 1, 1});
    auto* btn = g.GetComponent<GarageItemBtn>();
    if (btn == nullptr) {
      platform::Log::Warning("garage item button template carries no item button: " +
                             _characterbtnprefab.name);
      continue;
    }
    btn->_id = static_cast<std::int32_t>(i);
    // Points into the record list, so _weapons must not grow or be replaced while the buttons
    // live.
    btn->_item = &_weaponsdata->_weapons[i];
    // Must precede UpdateUI, which asks the owner for the unlock key; a button without an owner is
    // drawn as locked unless its _id is 0.
    btn->Attach(*this);
    _weaponBtns.emplace_back(btn);
    btn->UpdateUI();
    _selectedid = static_cast<std::int32_t>(i);
  }
}

void GarageTab::TrySelect(int _id) {
  _selectedid = _id;
  for (auto& b : _weaponBtns)
    if (b) b->SwitchOutline(false);
  if (GarageItemBtn* b = ButtonAt(_selectedid)) b->SwitchOutline(true);
  LoadWeapon();
  UpdateUI();
}

void GarageTab::LoadWeapon() {
  // The old preview goes before the record is checked, so an item without a record or model leaves
  // the stand empty.
  if (_currentweapon) platform::GameObject::Destroy(*_currentweapon);
  _currentweapon = nullptr;
  const WeaponData* record = Record(_selectedid);
  if (record == nullptr || !record->_model || !_placeholder) return;
  const platform::Vector3 at = _placeholder->position() + platform::Vector3{0, ModelRise(), 0};
  platform::GameObject& model =
      gameObject().world().Instantiate(record->_model, at, _placeholder->rotation());
  model.transform().SetParent(_placeholder.get(), true);
  _currentweapon = &model;
}

void GarageTab::UpdateUI() {
  const WeaponData* record = Record(_selectedid);
  if (record == nullptr) return;
  SetText(_characterNameText, record->itemName);
  if (ShowsDescription()) SetText(_characterDescriptionText, record->itemDescription);
  // Everything is hidden first, so the branches below only switch on what fits the item and
  // nothing is left over from the one shown before.
  for (auto* g : {&_unlockWithGemsBtn, &_unlockWithAdsBtn, &_unlockWithCoinsBtn, &_selectedBtn, &_selectBtn,
                  &_homeBtn, &_NextBtn})
    SetActive(*g, false);
  if (IsUnlocked(_selectedid)) {
    // Owned and chosen shows Selected with Next; owned but not chosen shows Select alone.
    if (PreferenceStore::ReadInt(SelectedKey(), 0) == _selectedid) {
      SetActive(_selectedBtn, true);
      SetActive(_NextBtn, true);
    } else {
      SetActive(_selectBtn, true);
    }
    return;
  }
  // The one cost fills both price labels; the unlock type decides which offer is visible.
  SetText(_coinsPriceText, std::to_string(record->cost()));
  SetText(_gemsPriceText, std::to_string(record->cost()));
  SetText(_adsCountText, std::to_string(PreferenceStore::ReadInt(keys::AdtoWatch(_selectedid), 0)) + "/" +
                             std::to_string(record->videoAdcount));
  switch (record->_unlockType) {
    case UnlockType::videoAd:
      SetActive(_unlockWithAdsBtn, true);
      break;
    case UnlockType::gems:
      SetActive(_unlockWithGemsBtn, true);
      break;
    case UnlockType::coins:
      SetActive(_unlockWithCoinsBtn, true);
      break;
    // No offer is shown for a reward item: this screen has no button to unlock it.
    case UnlockType::reward:
      break;
  }
}

void GarageTab::SelectWeapon() {
  // Stored before UpdateUI, which compares this key with _selectedid to show Selected instead of
  // Select.
  PreferenceStore::WriteInt(SelectedKey(), _selectedid);
  Publish(PreferenceStore::ReadInt(SelectedKey(), 0));
  PreferenceStore::Flush();
  UpdateUI();
  // Runs last because UpdateUI hides Next and Home before deciding what to show.
  AfterSelect();
}

void GarageTab::UnlockBtn(int type) {
  const WeaponData* record = Record(_selectedid);
  if (record == nullptr) return;
  if (type == 0) {
    CurrencyManager* wallet = CurrencyManager::instance.get();
    const std::int32_t coins = wallet != nullptr ? wallet->GetCoins() : 0;
    // Without a wallet even a free item ends in the dialogue. A balance equal to the price is
    // enough: 500 coins buy an item costing 500.
    if (wallet == nullptr || coins < record->cost()) {
      SetActive(_noCashCoinsDialogue, true);
    } else {
      Unlock(_selectedid);
      wallet->SubtractCoins(record->cost());
      if (_mainMenu) _mainMenu->StartRoutine(_mainMenu->ConfettiCo());
    }
  } else if (type == 2) {
    // Gems as the coins: the price is checked against the gem balance and taken from it. A
    // free gem item (price 0 or less) is simply given.
    CurrencyManager* wallet = CurrencyManager::instance.get();
    const std::string gemsKey(keys::kCrystals);
    if (record->cost() <= 0) {
      Unlock(_selectedid);
    } else if (wallet == nullptr || wallet->GetBalance(gemsKey) < record->cost()) {
      SetActive(_noCashGemsDialogue, true);
    } else {
      Unlock(_selectedid);
      wallet->SubtractCurrency(gemsKey, record->cost());
      if (_mainMenu) _mainMenu->StartRoutine(_mainMenu->ConfettiCo());
    }
  }
  // A purchase is ownership: it is made durable at once, with the payment.
  if (IsUnlocked(_selectedid)) PreferenceStore::Flush();
  // Reads the unlock flag again, so a purchase turns the offer into Select.
  UpdateUI();
}

void GarageTab::CheckWatchedAdofSpecificWeapon() {
  const WeaponData* record = Record(_selectedid);
  if (record == nullptr) return;
  platform::Log::Info("ad watched for item " + std::to_string(_selectedid) + " (" + record->itemName + ")");
  const std::string key = keys::AdtoWatch(_selectedid);
  // Counts up from the stored number, so progress carries over between visits. With videoAdcount 3
  // and 2 stored, this gives 3, the label reads "3/3" and the item unlocks.
  CurrentAdWatched = PreferenceStore::ReadInt(key, 0) + 1;
  PreferenceStore::WriteInt(key, CurrentAdWatched);
  platform::Log::Info("ads watched toward it: " + std::to_string(CurrentAdWatched));
  PreferenceStore::Flush();
  SetText(_adsCountText, std::to_string(CurrentAdWatched) + "/" + std::to_string(record->videoAdcount));
  if (CurrentAdWatched >= record->videoAdcount) Unlock(_selectedid);
  // Comes after Unlock, so the ad offer gives way to Select once the count is reached.
  UpdateUI();
}

}  // namespace cranked
