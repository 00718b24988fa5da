#pragma once
#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace cranked {

// The game's one persistent sound service: named music tracks and interface sounds, each
// on its own source under the manager's object, played and stopped by name through
// `instance`; and two pools of voice lines ("sit" and "boost") from which a random line
// plays, the boost pool locked for 0.5 s of game time after each accepted line.
//
// The first manager to wake becomes `instance` and survives scene loads; a later one
// destroys its whole object at wake and never creates sources.
class AudioManager : public platform::Behaviour {
 public:
  static inline platform::Ref<AudioManager> instance;

  std::vector<Sound> sounds;
  std::vector<Sound> _randomSoundsOnSit;
  std::vector<Sound> _randomSoundsOnBoost;
  bool onetime = false;  // the boost lock

  // The first entry of `sounds` named exactly `_name`; an unknown name does nothing.
  void PlaySound(std::string_view _name);
  void StopSound(std::string_view _name);
  void PlayRandomSoundForSit();
  void PlayRandomSoundForBoost();

  static constexpr float kBoostLockSeconds = 0.5f;  // scaled time

 protected:
  void Awake() override;
  void Start() override;

 private:
  Sound* Find(std::string_view name);
  void CreateSources(std::vector<Sound>& list, const char* prefix);
  platform::Routine BoostLockCo();
};

}  // namespace cranked
