#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

// A sound device as the AudioSystem drives it: voices that mirror AudioSource state. The
// AudioSystem keeps the authoritative state; a backend only makes it audible.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const std::string& deviceName() const = 0;
  // 0 when the device has no voice left.
  virtual unsigned CreateVoice() = 0;
  virtual void DestroyVoice(unsigned voice) = 0;
  virtual void Start(unsigned voice, const AudioClipRef& clip, float offsetSeconds) = 0;
  virtual void Pause(unsigned voice) = 0;
  virtual void Resume(unsigned voice) = 0;
  virtual void Stop(unsigned voice) = 0;
  virtual void Set(unsigned voice, float gain, float pitch, bool loop) = 0;

  // The OpenAL Soft device, or nullptr (with the reason in `why`) when none opens.
  static std::unique_ptr<AudioBackend> OpenDefault(std::string& why);
};

}  // namespace platform
