#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// A reward panel that opens with a counting animation and then credits the amount (unless
// the opener paid it already: `prepaid`). Whoever opens it enables its object and sets the
// kind and the amount (in the same frame is fine: the kind is read after the end of that
// frame).
class RewardBox : public platform::Behaviour {
 public:
  enum class RewardType : std::int32_t { xp = 0, coins = 1, Gem = 2 };

  RewardType mRewardType = RewardType::xp;
  std::int32_t Cashtogive = 0;
  // The opener has already credited the amount (and flushed it with its own record of the
  // grant), so the box only shows it: the count-up starts from the balance before the grant
  // and credits nothing. Closing the box early then loses nothing. Cleared after each use.
  bool prepaid = false;
  platform::Ref<platform::Label> cardsFoundText;  // the running counter
  platform::Ref<platform::Label> TotalCashText;
  platform::Ref<platform::Label> TotalCashText2;
  platform::Ref<platform::GameObject> highlightCash;  // optional
  platform::Ref<platform::GameObject> CoinsCard;
  platform::Ref<platform::GameObject> XpCard;
  platform::Ref<platform::GameObject> CharacterCard;
  platform::Ref<platform::GameObject> OkBtn;

  void GiveCash();
  void GiveGem();
  void GiveXP();
  void OK();

  // The counter's next value on its way from k up to n: big steps far away, ones at the end.
  static std::int32_t NextCount(std::int32_t k, std::int32_t n);

 protected:
  void OnEnable() override;

 private:
  platform::Routine UnlockChest();
  platform::Routine fillCoins();
  platform::Routine fillGEMS();
  platform::Routine fillXp();
  // Shows 0 .. Cashtogive in cardsFoundText, one value per 0.01 s.
  platform::Routine CountUp();
  // The shared body of the coin and gem count-ups; both credit through the wallet.
  platform::Routine FillTotal(std::string key);
  void ShowCounter(bool on);
};

}  // namespace cranked
