/*
 * Turns decibel settings into linear gains and combines them along a chain of mixer groups. The
 * mixer builds a fixed tree and a table of exposed names that point into it. Setting a parameter
 * only stores decibels in its group; gain() walks up the parents at each call, so a change higher
 * up needs no propagation.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kSilentDb = -80.0f;
constexpr float kMaxDb = 20.0f;
}  // namespace

float DecibelsToGain(float db) {
  if (!(db > kSilentDb)) return 0.0f;  // also NaN
  // Every 20 dB is a factor of ten: -20 dB gives 0.1, 0 dB gives 1, and the cap gives 10.
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

void AudioMixerGroup::SetVolumeDb(float db) {
  // NaN is tested first because std::clamp would let it through.
  volumeDb_ = std::isnan(db) ? kSilentDb : std::clamp(db, kSilentDb, kMaxDb);
}

void AudioMixerGroup::SetLevel(float level) {
  level_ = std::isnan(level) ? 1.0f : std::clamp(level, 0.0f, 1.0f);
}

float AudioMixerGroup::gain() const {
  float g = level_;
  const AudioMixerGroup* root = this;
  for (const AudioMixerGroup* group = this; group; group = group->parent_) {
    g *= DecibelsToGain(group->volumeDb_);
    root = group;
  }
  // The root's level is already in g when this group is the root. Otherwise, Voices at level 0.5
  // under Effects at -20 dB and Master at level 0.8 gives 0.5 x 0.1 x 0.8 = 0.04.
  return root == this ? g : g * root->level_;
}

AudioMixer::AudioMixer() {
  // The accessors in the header index this order. Groups are held by pointer, so parents and
  // exposed entries stay valid as the vector grows.
  groups_.push_back(std::make_unique<AudioMixerGroup>("Master", nullptr));
  groups_.push_back(std::make_unique<AudioMixerGroup>("Music", groups_[0].get()));
  groups_.push_back(std::make_unique<AudioMixerGroup>("Effects", groups_[0].get()));
  // Voice lines are effects (the effects switch silences them) with a volume of their own.
  groups_.push_back(std::make_unique<AudioMixerGroup>("Voices", groups_[2].get()));
  exposed_ = {
      {"MasterVolume", groups_[0].get()}, {"MusicVolume", groups_[1].get()}, {"SfxVolume", groups_[2].get()}};
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
  for (auto& g : groups_) {
    if (g->name() == name) return g.get();
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  for (auto& e : exposed_) {
    if (e.name == name) {
      e.group->SetVolumeDb(db);
      return true;
    }
  }
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  for (const auto& e : exposed_) {
    if (e.name == name) {
      db = e.group->volumeDb();
      return true;
    }
  }
  return false;
}

}  // namespace platform
