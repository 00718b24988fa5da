#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// The race clock of the gameplay scene: counts scaled game seconds while `_timeStart` is set,
// shows them on the HUD as minutes and seconds with tenths, writes the end panels' times (to
// the hundredth, RaceTimeText) and keeps each track's best time in the store: the panel's
// text and the whole seconds ("LevelTime"/"LevelIntTime" + level index, or
// "MegaModeTime"/"MegaIntTime"), and beside them the milliseconds ("bestTimeMs" + level
// index, or "megaBestTimeMs"). Bests are compared to the hundredth; a save that holds only
// whole seconds is beaten by a time below that whole second.
class TimeManager : public platform::Behaviour {
 public:
  static inline platform::Ref<TimeManager> Instance;

  platform::Ref<platform::Label> mmText;  // minutes display
  platform::Ref<platform::Label> ssText;  // seconds display
  float _totalTime = 0.0f;                // seconds of scaled game time
  bool _timeStart = false;                // the clock is running
  float RemainingTime = 0.0f;             // mirrors _totalTime while running

  // Refreshes m, s and the two labels from _totalTime ("1" and "05.3").
  void UpdateTime();
  void SetLevelCompTime();
  void SetTimeTextOnFail();
  void SetTimeTextOfMegaMode();

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::int32_t m = 0;
  std::int32_t s = 0;
  std::int32_t shownTenths_ = -1;  // what the labels show, in tenths of a second (-1: not yet)
};

}  // namespace cranked
