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
  // The player's volume for this group, linear in [0, 1] (1 by default; NaN reads as 1). It
  // scales what is routed to this group itself, not its child groups, which have their own;
  // only the root's (master) level scales everything.
  float level() const { return level_; }
  void SetLevel(float level);
  // Linear gain: the decibels of this group and all its ancestors, times its own level and
  // the root's.
  float gain() const;

 private:
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
  float level_ = 1.0f;
};

// 10^(dB/20), with -80 dB and below exactly silent.
float DecibelsToGain(float db);

}  // namespace platform
