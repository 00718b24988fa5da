#include "audio/SettingsManager.h"

#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Image.h"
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
  SetQuality(StoredQuality());
  SetSFX(StoredSfx());
  SetMusic(StoredMusic());
}

void SettingsManager::ApplyStored(platform::AudioMixer& mixer) {
  // Nothing stored: the platform's suggestion stands, even one the renderer makes later.
  if (PreferenceStore::HasKey(keys::kQuality)) platform::QualitySettings::SetQualityLevel(StoredQuality());
  mixer.SetFloat(kSfxVolume, StoredSfx() ? kOnDb : kOffDb);
  mixer.SetFloat(kMusicVolume, StoredMusic() ? kOnDb : kOffDb);
}

void SettingsManager::SetQuality(int q) {
  PlayClick();
  platform::QualitySettings::SetQualityLevel(q);
  // A stored level the build does not have (an older build's, or a damaged store) is
  // brought to the nearest level; that level is what is shown and stored.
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
  _mixer->SetFloat(parameter, on ? kOnDb : kOffDb);
}

}  // namespace cranked
