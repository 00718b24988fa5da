#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An immutable piece of sound: interleaved PCM samples, 16-bit integers or 32-bit floats
// in [-1, 1], one or two channels, at a sample rate in Hz. Clips are shared (sources hold
// them by shared_ptr) and may outlive the World that played them.
//
// A clip made with Later is the one exception: a name whose samples are being made on
// another thread. Until Fill it reads as a clip of no frames that is not ready(); from Fill
// on it reads exactly as the clip it was filled with, and stays so. Sources keep time on it
// while it waits (AudioSource).
class AudioClip {
 public:
  enum class Format { Pcm16, Float32 };

  // `samples` are interleaved frames; a trailing partial frame is dropped. Channels other
  // than 1 or 2, or a non-positive rate, are refused with a warning naming the clip (empty
  // result).
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, std::vector<float> samples,
                                                    int channels, int frequency);
  static std::shared_ptr<const AudioClip> FromPcm16(std::string name, std::vector<std::int16_t> samples,
                                                    int channels, int frequency);
  // A Float32 clip `frames` long that holds no samples (floatData() is empty): for a run with
  // no audio device, whose sources only keep time. Refused as the others are.
  static std::shared_ptr<const AudioClip> LengthOnly(std::string name, std::size_t frames, int channels,
                                                     int frequency);

  // A clip named `name` whose samples arrive later, by Fill.
  static std::shared_ptr<AudioClip> Later(std::string name);
  // Gives a Later clip the samples and layout of `made` (nullptr: none, a clip of no frames),
  // from any thread; only the first call counts, and a clip not made with Later ignores it.
  void Fill(std::shared_ptr<const AudioClip> made);
  // False only for a Later clip not filled yet.
  bool ready() const { return !later_ || ready_.load(std::memory_order_acquire); }

  const std::string& name() const { return name_; }
  Format format() const { return Body().format_; }
  int channels() const { return Body().channels_; }
  int frequency() const { return Body().frequency_; }
  // Frames (one sample per channel).
  std::size_t samples() const { return Body().frames_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency()); }

  const std::vector<float>& floatData() const { return Body().floats_; }        // Float32 only
  const std::vector<std::int16_t>& pcm16Data() const { return Body().pcm16_; }  // Pcm16 only
  // The samples as 16-bit integers whatever the format (floats are clipped to [-1, 1]).
  std::vector<std::int16_t> ToPcm16() const;

 private:
  AudioClip() = default;
  static std::shared_ptr<AudioClip> Make(std::string name, Format format, int channels, int frequency,
                                         std::size_t frames);
  // Whose samples and layout this clip reads as: itself, or a filled Later clip's made one.
  const AudioClip& Body() const { return later_ && ready() && made_ ? *made_ : *this; }

  std::string name_;
  Format format_ = Format::Float32;
  int channels_ = 1;
  int frequency_ = 44100;
  std::size_t frames_ = 0;
  std::vector<float> floats_;
  std::vector<std::int16_t> pcm16_;
  // A Later clip: `made_` is written once, by the Fill that wins `filling_`, before `ready_`
  // is set (release), and read only after `ready_` is seen set (acquire).
  bool later_ = false;
  std::atomic<bool> filling_{false};
  std::atomic<bool> ready_{false};
  std::shared_ptr<const AudioClip> made_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
