/*
 * Applies, shows and stores the player's choices of graphics quality, sound switches and volumes.
 * Each setter passes its value to the quality settings or the mixer, updates the matching buttons
 * or slider, and writes and flushes the preference. Init sends the stored quality and switches
 * through those same setters but sets the volumes directly. ApplyStored needs only a mixer and
 * touches no widgets.
 */
#include "audio/SettingsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "player/PrefKeys.h"

namespace cranked {

namespace {
using platform::PreferenceStore;
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

void SettingsManager::OnEnable() { Init(); }

// Without a stored choice: the level suggested for this machine (High, or Low on a software
// rasteriser).
int SettingsManager::StoredQuality() {
  return PreferenceStore::ReadInt(keys::kQuality, platform::QualitySettings::SuggestedLevel());
}
bool SettingsManager::StoredSfx() { return PreferenceStore::ReadInt(keys::kSfx, 1) != 0; }
bool SettingsManager::StoredMusic() { return PreferenceStore::ReadInt(keys::kMusic, 1) != 0; }

void SettingsManager::Init() {
  // Going through the setters also writes these three values back and requests a click for each. A
  // suggested quality level therefore becomes a stored one here, and ApplyStored will find its key
  // from then on.
  SetQuality(StoredQuality());
  SetSFX(StoredSfx());
  SetMusic(StoredMusic());
  for (int i = 0; i < kVolumes; ++i) {
    const auto which = static_cast<Volume>(i);
    const float level = StoredVolume(which);
    // Set directly, because SetVolume would write and flush every level just read. Without a mixer
    // the sliders and labels still show the stored values.
    if (_mixer) VolumeGroup(*_mixer, which).SetLevel(level);
    ShowVolume(which, level);
  }
}

std::string SettingsManager::VolumeText(float level) {
  // Rounds to the nearest percent, so 0.796 reads 80% where truncation would give 79%. Clamping
  // first keeps the text between 0% and 100%.
  return std::to_string(static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * 100.0f))) + "%";
}

void SettingsManager::ShowVolume(Volume which, float level) {
  const auto i = static_cast<std::size_t>(which);
  if (i < volumeSliders.size()) {
    // Setting the value without notifying keeps this update from being taken for a drag of the
    // slider, which could lead back into SetVolume.
    if (platform::Slider* s = volumeSliders[i].get()) s->SetValueWithoutNotify(level);
  }
  if (i < volumeTexts.size()) {
    if (platform::Label* l = volumeTexts[i].get()) l->text = VolumeText(level);
  }
}

namespace {
std::string_view VolumeKey(SettingsManager::Volume which) {
  switch (which) {
    case SettingsManager::Volume::Master:
      return keys::kVolumeMaster;
    case SettingsManager::Volume::Music:
      return keys::kVolumeMusic;
    case SettingsManager::Volume::Effects:
      return keys::kVolumeEffects;
    // Voices and any value without a case of its own end here. A volume added to the enum needs a
    // case both here and in VolumeGroup, or it would share the voices' key and group.
    default:
      return keys::kVolumeVoices;
  }
}
}  // namespace

platform::AudioMixerGroup& SettingsManager::VolumeGroup(platform::AudioMixer& mixer, Volume which) {
  switch (which) {
    case Volume::Master:
      return mixer.master();
    case Volume::Music:
      return mixer.music();
    case Volume::Effects:
      return mixer.effects();
    default:
      return mixer.voices();
  }
}

float SettingsManager::StoredVolume(Volume which) {
  const std::string key(VolumeKey(which));
  const float stored = PreferenceStore::ReadFloat(key, 1.0f);
  // NaN fails both comparisons, so it reaches the repair below together with values out of range:
  // -0.2 becomes 0, 1.7 becomes 1 and NaN becomes 1.
  if (stored >= 0.0f && stored <= 1.0f) return stored;
  // NaN is tested first because clamp would hand it back unchanged.
  const float fixed = std::isnan(stored) ? 1.0f : std::clamp(stored, 0.0f, 1.0f);
  platform::Log::Warning("settings: stored \"" + key + "\" " + std::to_string(stored) +
                         " is outside 0 to 1, using " + std::to_string(fixed));
  // With the repaired level stored, the next read passes the range test and does not warn again.
  PreferenceStore::WriteFloat(key, fixed);
  return fixed;
}

void SettingsManager::SetVolume(Volume which, float level) {
  const float v = std::isnan(level) ? 1.0f : std::clamp(level, 0.0f, 1.0f);
  if (_mixer) {
    VolumeGroup(*_mixer, which).SetLevel(v);
  } else {
    // A missing mixer does not stop the change: the level is still shown and stored, so a later
    // Init or ApplyStored that has a mixer can apply it.
    platform::Log::Warning("SettingsManager: _mixer is not assigned");
  }
  ShowVolume(which, v);
  PreferenceStore::WriteFloat(std::string(VolumeKey(which)), v);
  PreferenceStore::Flush();
}

void SettingsManager::ApplyStored(platform::AudioMixer& mixer) {
  for (int i = 0; i < kVolumes; ++i) {
    const auto which = static_cast<Volume>(i);
    VolumeGroup(mixer, which).SetLevel(StoredVolume(which));
  }
  // Nothing stored: the platform's suggestion stands, even one the renderer makes later.
  if (PreferenceStore::HasKey(keys::kQuality)) platform::QualitySettings::SetQualityLevel(StoredQuality());
  // An absent switch reads as on, so both parameters get a definite value even with an empty
  // store.
  mixer.SetFloat(kSfxVolume, StoredSfx() ? kOnDb : kOffDb);
  mixer.SetFloat(kMusicVolume, StoredMusic() ? kOnDb : kOffDb);
}

void SettingsManager::SetQuality(int q) {
  PlayClick();
  platform::QualitySettings::SetQualityLevel(q);
  // A stored level the build does not have (an older build's, or a damaged store) is
  // brought to Low (below) or High (above); that level is what is shown and stored.
  const int applied = platform::QualitySettings::GetQualityLevel();
  if (applied != q) {
    platform::Log::Warning("SettingsManager: quality level " + std::to_string(q) + " does not exist, using " +
                           std::to_string(applied));
  }
  SetHighlight(QualityImage, applied);
  PreferenceStore::WriteInt(keys::kQuality, applied);
  PreferenceStore::Flush();
}

void SettingsManager::SetSFX(bool sfx) {
  SetHighlight(sfxImage, sfx ? 0 : 1);
  SetMixer(kSfxVolume, sfx);
  PreferenceStore::WriteInt(keys::kSfx, sfx ? 1 : 0);
  PreferenceStore::Flush();
  // The click is requested after the mixer has its new value, whereas SetQuality requests it
  // before changing anything.
  PlayClick();
}

void SettingsManager::SetMusic(bool music) {
  SetHighlight(musicImage, music ? 0 : 1);
  SetMixer(kMusicVolume, music);
  PreferenceStore::WriteInt(keys::kMusic, music ? 1 : 0);
  PreferenceStore::Flush();
  PlayClick();
}

void SettingsManager::SwithcSFX() {
  // The present state comes from the store, not from the buttons. An absent key counts as 1, so
  // the first toggle on an empty store turns the effects off and writes 0.
  const bool sfx = PreferenceStore::ReadInt(keys::kSfx, 1) != 1;
  platform::Log::Info(std::string("SFX: ") + TrueFalse(sfx));
  SetSFX(sfx);
}

void SettingsManager::SwithcMusic() {
  const bool music = PreferenceStore::ReadInt(keys::kMusic, 1) != 1;
  SetMusic(music);
  platform::Log::Info(std::string("Music: ") + TrueFalse(music));
}

void SettingsManager::SetHighlight(const std::vector<platform::Ref<platform::Image>>& _btns, int i) {
  // The whole row is turned off first, so at most one button ends with the on sprite, and none
  // does when `i` is out of range.
  for (const auto& b : _btns) {
    if (b) b->sprite = _OffBtnSprite;
  }
  if (i < 0 || static_cast<std::size_t>(i) >= _btns.size()) {
    platform::Log::Warning("SettingsManager: no button " + std::to_string(i) + " in a row of " +
                           std::to_string(_btns.size()));
    return;
  }
  if (const auto& b = _btns[static_cast<std::size_t>(i)]) b->sprite = _OnBtnSprite;
}

void SettingsManager::PlayClick() {
  if (platform::AudioSource* ac = _ac.get()) ac->Play();
}

void SettingsManager::SetMixer(const char* parameter, bool on) {
  if (!_mixer) {
    platform::Log::Warning("SettingsManager: _mixer is not assigned");
    return;
  }
  // Only the named parameter changes. The stored volumes stay as they are, so switching back on
  // has no level to restore.
  _mixer->SetFloat(parameter, on ? kOnDb : kOffDb);
}

}  // namespace cranked
