#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace platform {
class AudioMixer;
class AudioSource;
class Image;
}  // namespace platform

namespace cranked {

// The settings screen: a graphics-quality row and on/off rows for sound effects and music.
// Every change is applied at once (quality level, mixer parameters "SfxVolume" and
// "MusicVolume": 0 dB on, -80 dB off), stored under "Quality", "Sfx", "Music" and flushed,
// and the row's active button gets the on sprite. The stored choices are applied each
// time the settings object is enabled.
class SettingsManager : public platform::Behaviour {
 public:
  static constexpr float kOnDb = 0.0f;
  static constexpr float kOffDb = -80.0f;
  // The mixer's exposed parameters the two switches set.
  static constexpr const char* kSfxVolume = "SfxVolume";
  static constexpr const char* kMusicVolume = "MusicVolume";

  platform::SpriteRef _OnBtnSprite;
  platform::SpriteRef _OffBtnSprite;
  std::vector<platform::Ref<platform::Image>> sfxImage;      // 0 on, 1 off
  std::vector<platform::Ref<platform::Image>> musicImage;    // 0 on, 1 off
  std::vector<platform::Ref<platform::Image>> QualityImage;  // one per quality level
  platform::AudioMixer* _mixer = nullptr;
  platform::Ref<platform::AudioSource> _ac;  // click feedback on every change
  bool turnOff = false;                      // kept for the scenes; nothing reads it

  void SetQuality(int q);
  void SetSFX(bool sfx);
  void SetMusic(bool music);
  void SwithcSFX();
  void SwithcMusic();
  void SetHighlight(const std::vector<platform::Ref<platform::Image>>& _btns, int i);
  void Init();
  // At launch, before any settings screen exists: the stored quality level (without one,
  // the level suggested for this machine stays) and the two switches, applied without a
  // sound or a write.
  static void ApplyStored(platform::AudioMixer& mixer);

 protected:
  void OnEnable() override;

 private:
  void PlayClick();
  void SetMixer(const char* parameter, bool on);
  static int StoredQuality();
  static bool StoredSfx();
  static bool StoredMusic();
};

}  // namespace cranked
