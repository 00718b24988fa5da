/*
 * Gives each entry of the three sound lists a child object with its own audio source, then plays
 * entries by name or at random. Awake settles which manager is the instance, and Start builds
 * sources for that one alone. Until an entry has its source, playing it does nothing.
 */
#include "audio/AudioManager.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace cranked {

void AudioManager::Awake() {
  if (!instance) {
    instance = this;
    platform::GameObject::DontDestroyOnLoad(gameObject());
  } else if (instance != this) {
    platform::GameObject::Destroy(gameObject());
  }
}

void AudioManager::Start() {
  // A duplicate waiting for its deferred destruction must not make sources.
  if (instance != this) return;
  CreateSources(sounds, "Sound_");
  CreateSources(_randomSoundsOnSit, "Sound1_");
  CreateSources(_randomSoundsOnBoost, "Sound2_");
}

void AudioManager::CreateSources(std::vector<Sound>& list, const char* prefix) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The index keeps object names distinct when entries share a name: a second entry called Click
    // in `sounds` becomes Sound_1_Click.
    platform::GameObject& g =
        platform::GameObject::Create(prefix + std::to_string(i) + "_" + list[i].name, &transform());
    list[i].SetSource(g.AddComponent<platform::AudioSource>());
  }
}

Sound* AudioManager::Find(std::string_view name) {
  for (Sound& s : sounds) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void AudioManager::PlaySound(std::string_view _name) {
  if (Sound* s = Find(_name)) s->Play();
}

void AudioManager::StopSound(std::string_view _name) {
  if (Sound* s = Find(_name)) s->Stop();
}

void AudioManager::PlayRandomSoundForSit() {
  // An empty pool has no valid index to draw.
  if (_randomSoundsOnSit.empty()) return;
  _randomSoundsOnSit[static_cast<std::size_t>(
                         platform::Random::Range(0, static_cast<int>(_randomSoundsOnSit.size())))]
      .Play();
}

void AudioManager::PlayRandomSoundForBoost() {
  if (onetime) return;
  // The lock is taken even when the pool is empty, and until BoostLockCo clears it further calls
  // return at once without extending the wait.
  onetime = true;
  if (!_randomSoundsOnBoost.empty()) {
    _randomSoundsOnBoost[static_cast<std::size_t>(
                             platform::Random::Range(0, static_cast<int>(_randomSoundsOnBoost.size())))]
        .Play();
  }
  StartRoutine(BoostLockCo());
}

platform::Routine AudioManager::BoostLockCo() {
  co_await platform::Seconds{kBoostLockSeconds};
  onetime = false;
}

}  // namespace cranked
