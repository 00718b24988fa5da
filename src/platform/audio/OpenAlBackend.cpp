// The only translation unit that talks to OpenAL.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

namespace {

// One device and context per AudioSystem. Voices are AL sources relative to the listener
// at the origin, so every sound is heard without position.
class OpenAlBackend final : public AudioBackend {
 public:
  // Takes over an open device and its context; the destructor releases both. The context is made
  // current first because the extension query below depends on it.
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    Current();
    const ALCchar* name = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
    // The fuller device name comes from an extension, so the basic specifier serves where that
    // query gives nothing.
    if (!name) name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    name_ = name ? name : "default";
    floats_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  }

  ~OpenAlBackend() override {
    Current();
    // Voices go before buffers, as OpenAL refuses to delete a buffer still attached to a source.
    for (ALuint v : voices_) alDeleteSources(1, &v);
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    for (ALuint b : retired_) alDeleteBuffers(1, &b);
    // The context is released before it is destroyed, and destroyed before its device closes.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const std::string& deviceName() const override { return name_; }

  unsigned CreateVoice() override {
    Current();
    ALuint v = 0;
    // Clears any earlier error, so the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &v);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
    voices_.push_back(v);
    return v;
  }

  void DestroyVoice(unsigned voice) override {
    Current();
    ALuint v = voice;
    alSourceStop(v);
    alDeleteSources(1, &v);
    std::erase(voices_, v);
  }

  void Start(unsigned voice, const AudioClipRef& clip, float offsetSeconds) override {
    Current();
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    // OpenAL does not let the buffer of a playing or paused source be changed, so the voice is
    // stopped first. This also makes a repeated Start a restart.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(voice, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(voice);
  }

  void Pause(unsigned voice) override {
    Current();
    alSourcePause(voice);
  }
  void Resume(unsigned voice) override {
    Current();
    // Playing a paused AL source continues from its held position; on a stopped one the same call
    // would start from the beginning.
    alSourcePlay(voice);
  }
  void Stop(unsigned voice) override {
    Current();
    alSourceStop(voice);
  }

  void Set(unsigned voice, float gain, float pitch, bool loop) override {
    Current();
    alSourcef(voice, AL_GAIN, gain);
    // AL_PITCH is meant for positive values, so a pitch at or below 0, which holds the source's
    // own playhead, becomes a crawl at a thousandth of normal speed.
    alSourcef(voice, AL_PITCH, std::max(pitch, 0.001f));
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }

 private:
  struct Buffer {
    // Weak, so the cache does not keep a clip alive, and expiry shows that the address used as key
    // no longer means the same clip.
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };

  void Current() {
    // AL calls act on whichever context is current, so each operation on voices or buffers comes
    // through here first; the comparison skips a needless switch.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  // Uploads a clip at its first start and reuses that buffer afterwards. The clip must be ready by
  // then, since samples are read once; the AudioSystem starts a voice only after checking that.
  ALuint BufferFor(const AudioClipRef& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
      if (!it->second.clip.expired()) return it->second.buffer;
      // A new clip at a freed clip's address: the old buffer may still be attached to a
      // stopped voice, so it is kept until the device closes.
      retired_.push_back(it->second.buffer);
      buffers_.erase(it);
    }
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    const bool mono = clip->channels() == 1;
    const auto rate = static_cast<ALsizei>(clip->frequency());
    if (clip->format() == AudioClip::Format::Float32 && floats_) {
      const auto& d = clip->floatData();
      alBufferData(b, mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, d.data(),
                   static_cast<ALsizei>(d.size() * sizeof(float)), rate);
    } else {
      // Reached for 16-bit clips, and for float clips when the device lacks float buffers.
      const std::vector<std::int16_t> d = clip->ToPcm16();
      alBufferData(b, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, d.data(),
                   static_cast<ALsizei>(d.size() * sizeof(std::int16_t)), rate);
    }
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    // Recorded only after a successful upload, so a failed clip is tried again at its next start.
    buffers_[clip.get()] = {clip, b};
    return b;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::string name_;
  bool floats_ = false;
  std::vector<ALuint> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::vector<ALuint> retired_;
};

}  // namespace

std::unique_ptr<AudioBackend> AudioBackend::OpenDefault(std::string& why) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // On failure the context, if one was created, goes before the device. On success both pass to
  // the backend, and `why` is left untouched.
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    why = "the sound device refused a context";
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace platform
