#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

namespace platform {

// The game's mixer: a Master group with Music and Effects under it (Voices under Effects),
// and exposed float parameters in decibels that set a group's volume:
//   "MasterVolume" -> Master, "MusicVolume" -> Music, "SfxVolume" -> Effects.
// Values are kept within [-80, 20] dB; gain = 10^(dB/20), -80 dB is silence.
class AudioMixer {
 public:
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // nullptr for an unknown group name.
  AudioMixerGroup* FindGroup(std::string_view name);
  AudioMixerGroup& master() { return *groups_[0]; }
  AudioMixerGroup& music() { return *groups_[1]; }
  AudioMixerGroup& effects() { return *groups_[2]; }
  AudioMixerGroup& voices() { return *groups_[3]; }

  // False (and nothing changes) when no parameter has that name.
  bool SetFloat(std::string_view name, float db);
  bool GetFloat(std::string_view name, float& db) const;
  // Cleared parameters return to 0 dB.
  bool ClearFloat(std::string_view name) { return SetFloat(name, 0.0f); }

 private:
  struct Exposed {
    std::string name;
    AudioMixerGroup* group;
  };
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<Exposed> exposed_;
};

}  // namespace platform
