/*
 * Browsing moves CarNum only; the store changes when Buy records ownership and coins or
 * OnSelectPlayer records the choice. Paging repaints the preview through UpdateChrs, then
 * updateStats reads the store again to pick the button and fill the texts. Start has to run first,
 * since it marks the free skins as owned and loads the stored choice.
 */
#include "menu/SelectionManager.h"

#include <string>

#include "ads/AdsManager.h"
#include "bicycle/BicyclePaint.h"
#include "platform/core/NullSafe.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "player/PrefKeys.h"

namespace cranked {

using platform::PreferenceStore;

std::int32_t SelectionManager::PriceOf(int index) const {
  // An index outside Price costs 0, so a skin without an entry counts as free.
  return index >= 0 && index < static_cast<int>(Price.size()) ? Price[static_cast<std::size_t>(index)] : 0;
}

std::int32_t SelectionManager::StoredChoice() const {
  const std::int32_t stored = PreferenceStore::ReadInt(keys::kSelectedSkin, 0);
  // With 6 skins, a stored 5 is kept while 6 or -1 becomes 0.
  return stored >= 0 && stored < count() ? stored : 0;
}

void SelectionManager::Start() {
  SetActive(menuPanel, false);
  for (int i = 0; i < kFreeSkins; ++i) PreferenceStore::WriteInt(keys::skinOwned(i), 1);
  PreferenceStore::Flush();
  CarNum = StoredChoice();
  UpdateChrs();
  updateStats();  // the action area and balance are right from the first look
}

void SelectionManager::OpenSkinsPanel() { SetActive(menuPanel, false); }

void SelectionManager::UpdateChrs() {
  if (!_skin || CarNum < 0 || CarNum >= count()) return;
  const auto& material = _character[static_cast<std::size_t>(CarNum)];
  if (auto* paint = _skin->GetComponent<BicyclePaint>()) {
    paint->Apply(material);
    // A paint set takes the skin by itself, so the meshes below are left alone.
    return;
  }
  for (platform::MeshRenderer* mesh : _skin->GetComponentsInChildren<platform::MeshRenderer>(true))
    mesh->SetMaterial(material);
}

void SelectionManager::updateStats() {
  // Ownership is tested before the stored choice, so an unowned skin shows Buy whatever is
  // selected.
  if (PreferenceStore::ReadInt(keys::skinOwned(CarNum), 0) <= 0) {
    SetActive(selectbtn, false);
    SetActive(BuyBtn, true);
    SetActive(_selected, false);
  } else if (CarNum == PreferenceStore::ReadInt(keys::kSelectedSkin, 0)) {
    SetActive(_selected, true);
    SetActive(selectbtn, false);
    SetActive(BuyBtn, false);
  } else {
    SetActive(selectbtn, true);
    SetActive(_selected, false);
    SetActive(BuyBtn, false);
  }
  if (_PriceText) _PriceText->text = "$ " + std::to_string(PriceOf(CarNum));
  if (T_Coins) T_Coins->text = std::to_string(PreferenceStore::ReadInt(keys::kCoins, kShownBalanceDefault));
}

void SelectionManager::NextCar() {
  if (count() == 0) return;
  // Wraps at both ends: with 6 skins, Next on 5 gives 0 and PreCar on 0 gives 5.
  CarNum = CarNum + 1 >= count() ? 0 : CarNum + 1;
  UpdateChrs();
  updateStats();
}

void SelectionManager::PreCar() {
  if (count() == 0) return;
  CarNum = CarNum <= 0 ? count() - 1 : CarNum - 1;
  UpdateChrs();
  updateStats();
}

void SelectionManager::Buy() {
  const std::int32_t balance = PreferenceStore::ReadInt(keys::kCoins, kBuyingBalanceDefault);
  const std::int32_t price = PriceOf(CarNum);
  // A balance equal to the price is enough: 300 coins buy a skin at 300 and leave 0.
  if (balance < price) {
    SetActive(nocashD, false);
    SetActive(nocashD, true);
  } else {
    PreferenceStore::WriteInt(keys::skinOwned(CarNum), 1);
    PreferenceStore::Flush();
    PreferenceStore::WriteInt(keys::kCoins, balance - price);
    PreferenceStore::Flush();
    SetActive(unlockedD, true);
  }
  updateStats();
}

void SelectionManager::OnSelectPlayer() {
  PreferenceStore::WriteInt(keys::kSelectedSkin, CarNum);
  PreferenceStore::Flush();
  updateStats();
}

void SelectionManager::BackBtn(int z) {
  if (z == 0 && AdsManager::instance) AdsManager::instance->ShowInter();
  // Drops a browse that was not selected: with 2 stored and 5 on view, the preview returns to 2.
  CarNum = StoredChoice();
  UpdateChrs();
  SetActive(menuPanel, true);
  SetActive(SelectionPanel, false);
}

}  // namespace cranked
