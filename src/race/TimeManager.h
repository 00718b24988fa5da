#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// The race clock of the gameplay scene: counts scaled game seconds while `_timeStart` is set,
// shows them as minutes and seconds on the HUD, writes the end panels' times and keeps each
// track's best time in the store ("LevelTime"/"LevelIntTime" + level index, or
// "MegaModeTime"/"MegaIntTime").
class TimeManager : public platform::Behaviour {
 public:
  static inline platform::Ref<TimeManager> Instance;

  platform::Ref<platform::Label> mmText;  // minutes display
  platform::Ref<platform::Label> ssText;  // seconds display
  float _totalTime = 0.0f;                // seconds of scaled game time
  bool _timeStart = false;                // the clock is running
  float RemainingTime = 0.0f;             // mirrors _totalTime while running

  // Refreshes m, s and the two labels from _totalTime.
  void UpdateTime();
  void SetLevelCompTime();
  void SetTimeTextOnFail();
  void SetTimeTextOfMegaMode();

  // The end panels' form: minutes, ":", seconds, " sec", no leading zeros (65 s: "1:5 sec").
  static std::string PanelTime(float seconds);
  // The two HUD boxes: minutes padded to two digits below ten minutes, seconds to two.
  static std::string MinutesText(float seconds);
  static std::string SecondsText(float seconds);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::int32_t m = 0;
  std::int32_t s = 0;
};

}  // namespace cranked
