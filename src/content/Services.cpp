#include "content/Services.h"

#include <string>

#include "platform/core/GameObject.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"

namespace cranked {

void BuildServices() {
  // One balance everywhere: the wallet keeps the key the skins shop and the reward box read.
  auto& wallet = platform::GameObject::Create("CurrencyManager").AddComponent<CurrencyManager>();
  wallet._coinsPref = std::string(keys::kCoins);
}

}  // namespace cranked
