#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class AudioBackend;
class AudioSource;
class World;

// The World's sound: one mixer and every live AudioSource. Windowed worlds open the
// default OpenAL Soft device; headless worlds, and windowed ones where no device opens
// (no sound card, CI), run a silent device that keeps every source's state exactly as an
// audible one would. One information line at start says which.
class AudioSystem final : public WorldSystem {
 public:
  // `openDevice` false gives the silent device without trying.
  AudioSystem(World& world, bool openDevice);
  ~AudioSystem() override;

  // Adds the system on first use: silent when the World is headless.
  static AudioSystem& Of(World& world);

  bool silent() const { return backend_ == nullptr; }
  // "silent" or the OpenAL device's name.
  const std::string& deviceName() const { return deviceName_; }
  AudioMixer& mixer() { return mixer_; }
  const std::vector<AudioSource*>& sources() const { return sources_; }

  // Advances every playing source by this frame's unscaled time, starts the voices of those
  // whose samples arrived since, and brings the device's voices in line with their sources
  // and the mixer.
  void EndFrame() override;

 private:
  friend class AudioSource;
  void Join(AudioSource& source);
  void Leave(AudioSource& source);
  void Started(AudioSource& source);
  void Paused(AudioSource& source, bool paused);
  void Stopped(AudioSource& source);
  void Sync(AudioSource& source);
  // A waiting source's samples are there: it sounds from its time, or stops (AudioSource).
  void Arrive(AudioSource& source);

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::string deviceName_ = "silent";
  AudioMixer mixer_;
  std::vector<AudioSource*> sources_;
  // Those playing, in the order they started: a frame advances only these (a level holds
  // many sources, and most of them are quiet most of the time).
  std::vector<AudioSource*> playing_;
};

}  // namespace platform
