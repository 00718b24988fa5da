#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "race/Medals.h"

namespace cranked {

// The descriptor on the root of every career level: publishes itself, starts the level's
// intro camera, and holds the reward and the finish effect.
class LevelHandler : public platform::Behaviour {
 public:
  static inline platform::Ref<LevelHandler> Instance;

  platform::Ref<platform::GameObject> Flameparticles;  // finish effect
  platform::Ref<platform::GameObject> StartCam;        // intro camera
  std::int32_t LevelReward = 200;                      // coins for completing the level
  Medals::Times medalTimes;                            // from the level's data file

 protected:
  void Awake() override { Instance = this; }
  void Start() override {
    if (StartCam) StartCam->SetActive(true);
  }
};

}  // namespace cranked
