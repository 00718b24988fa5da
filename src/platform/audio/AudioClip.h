#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An immutable piece of sound: interleaved PCM samples, 16-bit integers or 32-bit floats
// in [-1, 1], one or two channels, at a sample rate in Hz. Clips are shared (sources hold
// them by shared_ptr) and may outlive the World that played them.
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

  const std::string& name() const { return name_; }
  Format format() const { return format_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames (one sample per channel).
  std::size_t samples() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }

  const std::vector<float>& floatData() const { return floats_; }        // Float32 only
  const std::vector<std::int16_t>& pcm16Data() const { return pcm16_; }  // Pcm16 only
  // The samples as 16-bit integers whatever the format (floats are clipped to [-1, 1]).
  std::vector<std::int16_t> ToPcm16() const;

 private:
  AudioClip() = default;
  static std::shared_ptr<AudioClip> Make(std::string name, Format format, int channels, int frequency,
                                         std::size_t frames);
  std::string name_;
  Format format_ = Format::Float32;
  int channels_ = 1;
  int frequency_ = 44100;
  std::size_t frames_ = 0;
  std::vector<float> floats_;
  std::vector<std::int16_t> pcm16_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
