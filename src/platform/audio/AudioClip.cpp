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
  return Make(std::move(name), Format::Float32, channels, frequency, frames);
}

std::vector<std::int16_t> AudioClip::ToPcm16() const {
  if (format_ == Format::Pcm16) return pcm16_;
  std::vector<std::int16_t> out(floats_.size());
  std::transform(floats_.begin(), floats_.end(), out.begin(), [](float s) {
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return static_cast<std::int16_t>(std::lround(c * 32767.0f));
  });
  return out;
}

}  // namespace platform
