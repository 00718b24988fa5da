#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "race/Medals.h"

namespace cranked {

// The descriptor on the root of the stunt track: publishes itself, starts the intro camera,
// counts progress steps (checkpoints passed plus the finish) and holds the reward and the
// titles for an unfinished ride.
class MegaStuntModeHandler : public platform::Behaviour {
 public:
  static inline platform::Ref<MegaStuntModeHandler> Instance;
  static constexpr int kProgressSteps = 30;  // 29 checkpoints and the finish

  platform::Ref<platform::GameObject> Flameparticles;
  platform::Ref<platform::GameObject> StartCam;
  std::int32_t _curentCpNum = 0;
  std::int32_t _reward = 5000;
  std::vector<std::string> TitleText;  // ten, from little to much progress
  Medals::Times medalTimes;            // from the track's data file

 protected:
  void Awake() override { Instance = this; }
  void Start() override {
    if (StartCam) StartCam->SetActive(true);
  }
};

}  // namespace cranked
