#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioMixerGroup;
class AudioSource;
}  // namespace platform

namespace cranked {

// One named entry of the audio manager's registry, set by the scene's designer.
struct Sound {
  std::string name;                            // matched exactly (case-sensitive)
  platform::AudioClipRef clip;                 // none: the entry plays nothing
  platform::AudioMixerGroup* mixer = nullptr;  // output group; the settings scale it
  float volume = 0.7f;                         // applied to the source at every play
  float pitch = 1.0f;                          // applied to the source at every play
  bool loop = false;
  platform::Ref<platform::AudioSource> source;  // created by the manager, owned by it

  // Binds the entry to `_source` and copies clip, mixer group and loop onto it (once: later
  // changes to those fields do not reach the source).
  void SetSource(platform::AudioSource& _source);
  // Volume and pitch onto the source, then play from the start (a playing source restarts).
  void Play();
  void Stop();
};

}  // namespace cranked
