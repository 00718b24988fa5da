#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

AudioSystem::AudioSystem(World& world, bool openDevice) : world_(world) {
  playing_.reserve(64);  // more sources than ever sound at once: starting one never allocates
  if (!openDevice) {
    Log::Info("Audio: silent device (headless run)");
    return;
  }
  std::string why;
  backend_ = AudioBackend::OpenDefault(why);
  if (backend_) {
    deviceName_ = backend_->deviceName();
    Log::Info("Audio: OpenAL Soft device '" + deviceName_ + "'");
  } else {
    Log::Info("Audio: silent device (" + why + ")");
  }
}

AudioSystem::~AudioSystem() {
  // Sources leave at OnDestroy, before systems go; any left here lose their voice quietly.
  for (AudioSource* s : sources_) {
    if (backend_ && s->voice_) backend_->DestroyVoice(s->voice_);
    s->voice_ = 0;
    s->system_ = nullptr;
  }
}

AudioSystem& AudioSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AudioSystem>()) return *s;
  return world.AddSystem<AudioSystem>(world, !world.headless());
}

void AudioSystem::Join(AudioSource& source) {
  sources_.push_back(&source);
  if (backend_) source.voice_ = backend_->CreateVoice();
}

void AudioSystem::Leave(AudioSource& source) {
  if (backend_ && source.voice_) backend_->DestroyVoice(source.voice_);
  source.voice_ = 0;
  std::erase(sources_, &source);
  std::erase(playing_, &source);
}

void AudioSystem::Sync(AudioSource& source) {
  if (backend_ && source.voice_) {
    backend_->Set(source.voice_, source.effectiveVolume(), source.pitch_, source.loop_);
  }
}

void AudioSystem::Started(AudioSource& source) {
  if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) playing_.push_back(&source);
  source.waiting_ = !source.clip_->ready();  // its voice starts once the samples are there
  if (source.waiting_ || !backend_ || !source.voice_) return;
  Sync(source);
  backend_->Start(source.voice_, source.clip_, source.time_);
}

void AudioSystem::Arrive(AudioSource& source) {
  if (!source.Arrived() || !backend_ || !source.voice_) return;
  Sync(source);
  backend_->Start(source.voice_, source.clip_, source.time_);
}

void AudioSystem::Paused(AudioSource& source, bool paused) {
  if (paused) {
    std::erase(playing_, &source);
  } else if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) {
    playing_.push_back(&source);
  }
  if (source.waiting_) {  // no voice to hold or go on with: it starts once the samples are there
    if (!paused && source.clip_->ready()) Arrive(source);
    return;
  }
  if (!backend_ || !source.voice_) return;
  if (paused) {
    backend_->Pause(source.voice_);
  } else {
    backend_->Resume(source.voice_);
  }
}

void AudioSystem::Stopped(AudioSource& source) {
  std::erase(playing_, &source);
  if (backend_ && source.voice_) backend_->Stop(source.voice_);
}

void AudioSystem::EndFrame() {
  const float dt = world_.clock().unscaledDeltaTime;
  // Advance (or the arrival of samples) may stop the source it advances (a one-shot that
  // ended), which takes it off the list: the next one then stands where it stood.
  for (std::size_t i = 0; i < playing_.size();) {
    AudioSource* s = playing_[i];
    s->Advance(dt);
    if (s->waiting_ && s->clip_->ready()) Arrive(*s);  // Advance never stops a waiting source
    if (i < playing_.size() && playing_[i] == s) {
      Sync(*s);
      ++i;
    }
  }
}

}  // namespace platform
