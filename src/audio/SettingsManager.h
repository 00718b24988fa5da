#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace platform {
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class Image;
class Label;
class Slider;
}  // namespace platform

namespace cranked {

// The settings screen: a graphics-quality row, on/off rows for sound effects and music, and
// volume sliders (master, music, effects, voices) stored under "Volume*".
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
  // One slider (0 to 1) and one percentage label per Volume, in that order (either may be
  // empty); shown as stored each time the screen opens.
  std::vector<platform::Ref<platform::Slider>> volumeSliders;
  std::vector<platform::Ref<platform::Label>> volumeTexts;
  platform::AudioMixer* _mixer = nullptr;
  platform::Ref<platform::AudioSource> _ac;  // click feedback on every change
  bool turnOff = false;                      // kept for the scenes; nothing reads it

  // The volume sliders, each a level in [0, 1] of one mixer group (Master scales all; Music,
  // Effects and Voices their own sounds). The sound and music switches mute on top of them.
  enum class Volume { Master, Music, Effects, Voices, Count };
  static constexpr int kVolumes = static_cast<int>(Volume::Count);

  void SetQuality(int q);
  // Applies, stores and flushes a slider's level (kept within [0, 1]).
  void SetVolume(Volume which, float level);
  // "80%": how a level reads beside its slider.
  static std::string VolumeText(float level);
  // The stored level; a value outside [0, 1] is brought into it (NaN: the default 1) and
  // stored so, with one warning line.
  static float StoredVolume(Volume which);
  static platform::AudioMixerGroup& VolumeGroup(platform::AudioMixer& mixer, Volume which);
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
  void ShowVolume(Volume which, float level);
  void SetMixer(const char* parameter, bool on);
  static int StoredQuality();
  static bool StoredSfx();
  static bool StoredMusic();
};

}  // namespace cranked
