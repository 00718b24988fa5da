#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace platform {
class AudioSource;
}

namespace cranked {

// The start countdown display. Each time it is shown it runs the race controller's
// `seconds` (4) of scaled time: "READY" for the first second, then "3", "2", "1" a second
// each, and "GO!" at the very moment the countdown ends, when it gives the riding controls
// back (ActivateControls) so the bicycle answers while "GO!" is read. "GO!" stays
// `goSeconds` longer, then the display hides itself. Each digit beeps; "GO!" has its own,
// higher tone.
class StartCountdown : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> label;
  platform::Ref<platform::AudioSource> beep;    // played on "3", "2" and "1"
  platform::Ref<platform::AudioSource> goBeep;  // played on "GO!"
  float seconds = 4.0f;
  float goSeconds = 1.0f;

  // What the display reads `elapsed` scaled seconds after it was shown.
  static const char* CountText(float elapsed, float total);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Show(const char* text);

  float elapsed_ = 0.0f;
  bool released_ = false;  // the controls have been given back this time
  const char* shown_ = nullptr;
};

// Hides its object `seconds` of scaled time after each time it is shown (notices).
class AutoHide : public platform::Behaviour {
 public:
  float seconds = 1.5f;

 protected:
  void OnEnable() override { elapsed_ = 0.0f; }
  void Update() override;

 private:
  float elapsed_ = 0.0f;
};

}  // namespace cranked
