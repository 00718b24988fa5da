#pragma once
#include <string>

namespace platform {

// One bus of an AudioMixer. Its gain multiplies every source routed to it and to its
// child groups. Owned by its mixer, which lives as long as the World's AudioSystem.
class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, AudioMixerGroup* parent) : name_(std::move(name)), parent_(parent) {}

  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }
  // Attenuation of this group alone, decibels in [-80, 20]; -80 dB is silence.
  float volumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db);
  // Linear gain of this group and all its ancestors.
  float gain() const;

 private:
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

// 10^(dB/20), with -80 dB and below exactly silent.
float DecibelsToGain(float db);

}  // namespace platform
