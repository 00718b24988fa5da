/*
 * Connects a sound entry to its audio source; SetSource must come first, because Play and Stop do
 * nothing while the entry has no source.
 */
#include "audio/Sound.h"

#include "platform/audio/AudioSource.h"

namespace cranked {

void Sound::SetSource(platform::AudioSource& _source) {
  source = &_source;
  _source.SetClip(clip);
  _source.SetOutputAudioMixerGroup(mixer);
  _source.SetLoop(loop);
}

void Sound::Play() {
  platform::AudioSource* s = source.get();
  if (!s) return;
  s->SetVolume(volume);
  s->SetPitch(pitch);
  s->Play();
}

void Sound::Stop() {
  if (platform::AudioSource* s = source.get()) s->Stop();
}

}  // namespace cranked
