/*
 * Keeps a source's playback state as flags and a playhead in seconds, and reports changes to the
 * AudioSystem, which drives the device. Each method updates its own flags before it calls the
 * system. The system calls back into Advance every frame while the source plays, and into Arrived
 * once a waiting clip has its samples. Play does nothing until Awake has set the system.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"

namespace platform {

void AudioSource::SetClip(AudioClipRef clip) {
  if (clip == clip_) return;
  // Stopping first keeps the old playhead and waiting flag from carrying over to the new clip.
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::effectiveVolume() const { return volume_ * (group_ ? group_->gain() : 1.0f); }

void AudioSource::Play() {
  // A clip still waiting also reports no frames, so emptiness counts only once it is ready.
  if (!clip_ || (clip_->ready() && clip_->samples() == 0) || !system_ || !isActiveAndEnabled()) return;
  if (paused_) {
    UnPause();
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0.0f;
  system_->Started(*this);
}

void AudioSource::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
  if (system_) system_->Paused(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_ || !isActiveAndEnabled()) return;
  paused_ = false;
  playing_ = true;
  if (system_) system_->Paused(*this, false);
}

void AudioSource::Stop() {
  const bool was = playing_ || paused_;
  playing_ = false;
  paused_ = false;
  waiting_ = false;
  time_ = 0.0f;
  if (was && system_) system_->Stopped(*this);
}

void AudioSource::Advance(float dt) {
  if (!playing_ || !clip_) return;
  time_ += dt * std::max(pitch_, 0.0f);
  // A waiting clip reads as length 0, so the end test below would stop it at once.
  if (waiting_) return;
  const float length = clip_->length();
  if (time_ < length) return;
  if (loop_) {
    // The overshoot is kept: 2.5 s on a 2 s loop goes on at 0.5 s.
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

bool AudioSource::Arrived() {
  waiting_ = false;
  const float length = clip_->length();
  // A loop starts from its beginning: a song then opens on its first bar instead of being cut
  // into mid-phrase, and a steady loop (wind, a freewheel) has no place a listener could miss.
  if (loop_ && length > 0.0f) {
    time_ = 0.0f;
    return true;
  }
  // A one-shot joins late: after a 0.3 s wait a 1 s clip starts 0.3 s in, while a 0.2 s clip is
  // already over. An empty clip ends here even when looping.
  if (time_ < length) return true;
  Stop();
  return false;
}

void AudioSource::Awake() {
  system_ = &AudioSystem::Of(gameObject().world());
  system_->Join(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (system_) system_->Leave(*this);
  system_ = nullptr;
}

}  // namespace platform
