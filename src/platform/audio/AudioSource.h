#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioMixerGroup;
class AudioSystem;

// A non-positional voice playing one clip. Its state (playing, time, volume, pitch) is
// kept by the platform itself and advances with unscaled frame time, so game logic reads
// the same whether a sound device is open or the World runs silent.
//
// A source joins its World's AudioSystem at Awake and leaves at OnDestroy; deactivating
// it stops it. With playOnAwake it starts each time it becomes enabled and active.
class AudioSource : public Component {
 public:
  bool playOnAwake = false;

  const AudioClipRef& clip() const { return clip_; }
  // Changing the clip stops the source.
  void SetClip(AudioClipRef clip);
  AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
  void SetOutputAudioMixerGroup(AudioMixerGroup* group) { group_ = group; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // Kept within [0, 1] whatever is written.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback rate: 1 is normal, 2 an octave up. Values at or below 0 hold the playhead.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch) { pitch_ = pitch; }

  // Starts the clip from its beginning, also when it is already playing; a paused source
  // continues from where it was paused (pause, then play, resumes the music). Does nothing
  // without a clip, with a ready clip of no frames, or while the source is not enabled and
  // active.
  void Play();
  // Holds the playhead; Play or UnPause continues from it.
  void Pause();
  void UnPause();
  // Stops and rewinds.
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  // volume x the gain of the output group and its parents: what reaches the speakers.
  float effectiveVolume() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  // Moves the playhead by `dt` seconds of unscaled time; ends a clip that has no loop. A clip
  // still waiting for its samples has no length yet: its time only passes.
  void Advance(float dt);
  // The samples of a waiting clip are there: whether the source is to sound now (false: it
  // was stopped, the clip being empty or the one-shot over). See the class comment.
  bool Arrived();

  AudioSystem* system_ = nullptr;
  unsigned voice_ = 0;  // the device's handle, 0 when silent
  AudioClipRef clip_;
  AudioMixerGroup* group_ = nullptr;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  // Playing or paused on a clip whose samples had not arrived when it started: its voice has
  // not been started.
  bool waiting_ = false;
  float time_ = 0.0f;
};

}  // namespace platform
