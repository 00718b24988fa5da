#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace platform {
class Material;
}  // namespace platform

namespace cranked {

// The skin shop: pages through paint jobs shown on a preview model, buys them with the
// shop's own balance ("coins", not the wallet's key) and stores the chosen one. Skins 0-3
// are always owned.
class SelectionManager : public platform::Behaviour {
 public:
  static constexpr int kFreeSkins = 4;
  static constexpr std::int32_t kShownBalanceDefault = 500;
  static constexpr std::int32_t kBuyingBalanceDefault = 100;

  std::int32_t CarNum = 0;
  std::vector<std::shared_ptr<platform::Material>> _character;  // the skins, in paging order
  std::vector<std::int32_t> Price;                              // parallel to _character
  // The preview model: a bicycle's paint set (BicyclePaint) takes the skin, or else every
  // mesh under it.
  platform::Ref<platform::GameObject> _skin;
  platform::Ref<platform::Label> _PriceText;
  platform::Ref<platform::GameObject> selectbtn, BuyBtn, _selected;
  platform::Ref<platform::GameObject> nocashD, unlockedD;
  platform::Ref<platform::GameObject> menuPanel, SelectionPanel;
  platform::Ref<platform::Label> T_Coins;

  void OpenSkinsPanel();
  void NextCar();
  void PreCar();
  void Buy();
  void OnSelectPlayer();
  void BackBtn(int z);  // 0 also asks for an interstitial
  void UpdateChrs();
  void updateStats();

 protected:
  void Start() override;

 private:
  int count() const { return static_cast<int>(_character.size()); }
  std::int32_t PriceOf(int index) const;
  // The stored choice, or 0 when it names no skin of this build.
  std::int32_t StoredChoice() const;
};

}  // namespace cranked
