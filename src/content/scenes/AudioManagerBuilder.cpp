#include "content/scenes/AudioManagerBuilder.h"

#include "audio/AudioManager.h"
#include "content/synth/SoundBank.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace cranked {

namespace {
constexpr float kMusicVolume = 0.5f;  // music sits under the effects
constexpr float kEffectVolume = 0.7f;
constexpr float kVoiceVolume = 0.8f;
}  // namespace

platform::GameObject& BuildAudioManager() {
  platform::GameObject& go = platform::GameObject::Create("AudioManager");
  platform::World& world = go.world();
  platform::AudioMixer& mixer = platform::AudioSystem::Of(world).mixer();
  SoundBank& bank = SoundBank::Shared();
  // A window's start makes the bank in the background and its clips arrive as they are made;
  // otherwise it is made here, in parallel, once per process, and the lookups below are free.
  if (!bank.arrivesLater()) bank.SynthesiseAll();

  // Builders may fill designer fields after AddComponent: the object wakes only after this
  // function when a scene is being built; otherwise the manager is filled before its Start.
  auto& m = go.AddComponent<AudioManager>();
  auto entry = [&](const std::string& name, platform::AudioMixerGroup& group, float volume) {
    Sound s;
    s.name = name;
    s.clip = bank.Clip(name);
    s.mixer = &group;
    s.volume = volume;
    s.loop = SoundBank::Loops(name);
    return s;
  };
  for (const char* music : {"MainMenu", "GamePlay", "GamePlay1", "GameWinPanel"}) {
    m.sounds.push_back(entry(music, mixer.music(), kMusicVolume));
  }
  for (const char* effect : {"Click", "Spin", "Checkpoint", "Splash", "LevelComplete", "Respawn", "Cheer"}) {
    m.sounds.push_back(entry(effect, mixer.effects(), kEffectVolume));
  }
  for (bool female : {false, true}) {
    for (const auto& n : SoundBank::HurtCries(female))
      m.sounds.push_back(entry(n, mixer.voices(), kVoiceVolume));
    for (const auto& n : SoundBank::CelebrationCries(female))
      m.sounds.push_back(entry(n, mixer.voices(), kVoiceVolume));
  }
  for (const auto& n : SoundBank::SitLines())
    m._randomSoundsOnSit.push_back(entry(n, mixer.voices(), kVoiceVolume));
  for (const auto& n : SoundBank::BoostLines())
    m._randomSoundsOnBoost.push_back(entry(n, mixer.voices(), kVoiceVolume));
  return go;
}

}  // namespace cranked
