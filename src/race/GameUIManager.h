#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAnimator.h"

namespace cranked {

class MobileButtonHandler;

// The gameplay HUD: touch controls, intro skip and countdown, respawn counter and prompts,
// pause, the end panels and the reward-multiplier offers. Every object is an optional scene
// reference; an absent one is simply not shown or written.
class GameUIManager : public platform::Behaviour {
 public:
  static inline platform::Ref<GameUIManager> Instance;

  platform::Ref<platform::GameObject> LevelCompPanel, LevelFailedPanel, pausePanel, _megaModePanel,
      AllLevelsCompPanel, NextButton, LevelCompDialogues;
  platform::Ref<platform::GameObject> ControlButtons;   // the game's riding buttons
  platform::Ref<platform::GameObject> Cf2ButtonsPanel;  // the touch-control buttons (Return, Respawn)
  std::vector<platform::Ref<MobileButtonHandler>> controlButtons;
  platform::Ref<platform::GameObject> checkPointImg;
  platform::Ref<platform::SpriteAnimator> _respawnButton;
  platform::Ref<platform::GameObject> _respawnGlow;
  platform::Ref<platform::GameObject> WatchAdToSpawnPanel;  // rewarded-respawn offer
  platform::Ref<platform::GameObject> FreeReSpawnPanel;     // free-respawn prompt
  platform::Ref<platform::Image> AdFillTimerImg;            // countdown ring, 1 -> 0
  platform::Ref<platform::Label> RespawnChancesText, RespawnChancesText2;
  bool watchAd = false;  // the rewarded respawn was granted; ends the countdown
  platform::Ref<platform::GameObject> StartCounter, SkipButton;
  platform::Ref<platform::Label> LevelCompTime, LevelCompRewardText, LvlFailRewardTxt, levelFailTime,
      _megaStuntTime, MegaRewardTxt;
  platform::Ref<platform::GameObject> _NewBestText, _newBestForMegaMode;
  platform::Ref<platform::Slider> _megaModeProgressSlider;
  platform::Ref<platform::Label> _progressText, _MegaModeTitleTxt, _compPanelText;
  std::vector<platform::Ref<platform::GameObject>> RewardXBtns;
  bool AdPanelShowed = false;  // the rewarded-respawn offer is up or pending
  float _currentpercent = 0.0f;
  bool AlreadyCalled = false;  // the free-respawn prompt was requested for the current fall

  // A fall with chances left: the free-respawn prompt, 1.5 s later. Callers set AlreadyCalled.
  void ShowRespawnPanel();
  platform::Routine RespawnPanelCo();
  // A fall with no chance left: the rewarded-respawn offer, 1.5 s later, counting down 10 s
  // of game time, then (unless an ad granted a chance) the ride fails 1 s later.
  void ShowRespawnAdPanel();
  platform::Routine AdPanelkillCo();
  // Releases every held control button, as if all fingers had been lifted.
  void DisableControlInputs();
  // Both counters: the number, green while respawns are left, red at 0.
  void UpdateRespawnText(std::int32_t RespawnNum);
  // Stunt-track progress: slider, percent labels and _currentpercent.
  void SetProgressSlider();
  void PauseBtn();
  void Resume();
  // Shows one multiplier offer, chosen uniformly at random.
  void ActiveRewardXBtn();

  float timeToWait() const { return _timeToWait; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  float _timeToWait = 1.0f;  // the offer's remaining fraction
};

}  // namespace cranked
