#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace cranked {

class MobileButtonHandler;

// The gameplay HUD: the respawn prompts a fall opens and the touch controls it hides. Panel
// objects are optional scene references; an absent one is simply not shown.
class GameUIManager : public platform::Behaviour {
 public:
  static inline platform::Ref<GameUIManager> Instance;

  platform::Ref<platform::GameObject> ControlButtons;       // the touch-control panel
  platform::Ref<platform::GameObject> _respawnGlow;
  platform::Ref<platform::GameObject> FreeReSpawnPanel;     // free-respawn prompt
  platform::Ref<platform::GameObject> WatchAdToSpawnPanel;  // rewarded-respawn offer
  std::vector<platform::Ref<MobileButtonHandler>> controlButtons;

  bool AlreadyCalled = false;  // the free-respawn prompt was requested for the current fall
  bool AdPanelShowed = false;  // the rewarded-respawn offer is up or pending
  bool watchAd = false;        // the offer was granted by an ad
  float _timeToWait = 0.0f;    // the offer's countdown, 1 down to 0 over 10 s of game time

  // A fall with chances left: the free-respawn prompt, 1.5 s later. Callers set AlreadyCalled.
  void ShowRespawnPanel();
  platform::Routine RespawnPanelCo();
  // A fall with no chance left: the rewarded-respawn offer, 1.5 s later, counting down.
  void ShowRespawnAdPanel();
  platform::Routine AdPanelkillCo();
  // Releases every held control button, as if all fingers had been lifted.
  void DisableControlInputs();

 protected:
  void Awake() override;
};

}  // namespace cranked
