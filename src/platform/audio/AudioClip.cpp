/*
 * Builds sound clips from sample arrays or a bare length, and lets a clip made empty take its
 * content later. The three const factories check the layout first, then share Make, so a refused
 * clip is an empty pointer. Later and Fill hand content over between threads: an exchange on one
 * flag picks a single writer, and a release store on another publishes what it wrote.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

namespace {
bool Valid(const std::string& name, int channels, int frequency) {
  if ((channels == 1 || channels == 2) && frequency > 0) return true;
  Log::Warning("Audio clip '" + name + "': unsupported layout (" + std::to_string(channels) +
               " channels at " + std::to_string(frequency) + " Hz)");
  return false;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, Format format, int channels, int frequency,
                                           std::size_t frames) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->format_ = format;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = frames;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples,
                                                      int channels, int frequency) {
  if (!Valid(name, channels, frequency)) return nullptr;
  auto clip = Make(std::move(name), Format::Float32, channels, frequency,
                   samples.size() / static_cast<std::size_t>(channels));
  // Cuts the array to whole frames so that it agrees with frames_: 7 stereo samples make 3 frames,
  // and 6 samples are kept.
  samples.resize(clip->frames_ * static_cast<std::size_t>(channels));
  clip->floats_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, std::vector<std::int16_t> samples,
                                                      int channels, int frequency) {
  if (!Valid(name, channels, frequency)) return nullptr;
  auto clip = Make(std::move(name), Format::Pcm16, channels, frequency,
                   samples.size() / static_cast<std::size_t>(channels));
  samples.resize(clip->frames_ * static_cast<std::size_t>(channels));
  clip->pcm16_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LengthOnly(std::string name, std::size_t frames, int channels,
                                                       int frequency) {
  if (!Valid(name, channels, frequency)) return nullptr;
  // The frame count is set while both sample arrays stay empty, so length must be read from
  // samples(), not from the size of the data.
  return Make(std::move(name), Format::Float32, channels, frequency, frames);
}

std::shared_ptr<AudioClip> AudioClip::Later(std::string name) {
  // The placeholder rate is not zero, so length() gives 0 / 44100 = 0 while the clip waits.
  auto clip = Make(std::move(name), Format::Float32, 1, 44100, 0);
  clip->later_ = true;
  return clip;
}

void AudioClip::Fill(std::shared_ptr<const AudioClip> made) {
  // A later caller returns here without touching made_, which readers may already be using.
  if (!later_ || filling_.exchange(true, std::memory_order_acq_rel)) return;
  // Filled with another Later clip, it takes what that one was filled with (none yet: none).
  if (made && made->later_) made = made->ready() ? made->made_ : nullptr;
  made_ = std::move(made);
  ready_.store(true, std::memory_order_release);
}

std::vector<std::int16_t> AudioClip::ToPcm16() const {
  const AudioClip& b = Body();
  if (b.format_ == Format::Pcm16) return b.pcm16_;
  std::vector<std::int16_t> out(b.floats_.size());
  std::transform(b.floats_.begin(), b.floats_.end(), out.begin(), [](float s) {
    // NaN and infinities become silence. The scale keeps both ends in range: 1 gives 32767, -1
    // gives -32767, and 0.5 gives 16384.
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return static_cast<std::int16_t>(std::lround(c * 32767.0f));
  });
  return out;
}

}  // namespace platform
