/*
 * Builds the audio children of a bicycle and hands their sources to one BicycleSounds component. A
 * local lambda makes one child per sound and sets it up either as a loop that runs silently or as
 * a one-shot at full volume. The function then stores the results in the component and returns it.
 */
#include "content/templates/BicycleSoundsBuilder.h"

#include "bicycle/BicycleSounds.h"
#include "content/synth/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace cranked {

BicycleSounds& AddBicycleSounds(platform::GameObject& bicycle) {
  platform::AudioMixer& mixer = platform::AudioSystem::Of(bicycle.world()).mixer();
  platform::GameObject& sounds = platform::GameObject::Create("Sounds", &bicycle.transform());
  auto source = [&](const char* name, bool loop) -> platform::AudioSource& {
    platform::GameObject& g = platform::GameObject::Create(name, &sounds.transform());
    auto& s = g.AddComponent<platform::AudioSource>();
    // The child's name is also the key to the bank, so renaming a child here changes which clip is
    // looked up.
    s.SetClip(SoundBank::Shared().Clip(name));
    s.SetOutputAudioMixerGroup(&mixer.effects());
    s.SetLoop(loop);
    s.playOnAwake = loop;  // the loops run all the time; only their volume changes
    s.SetVolume(loop ? 0.0f : 1.0f);
    if (loop) s.Play();  // no-op until the bicycle wakes; then playOnAwake starts it
    return s;
  };
  auto& b = sounds.AddComponent<BicycleSounds>();
  b.pedallingAudioSource = source("Pedalling", true);
  b.freeWheelAudioSource = source("Freewheel", true);
  b.tyreHitFAudioSource = source("TyreHitFront", false);
  b.tyreHitRAudioSource = source("TyreHitRear", false);
  b.bodyHitAudioSource = source("FrameHit", false);
  b.windAudioSource = source("Wind", true);
  b.landingAudioSource = source("Landing", false);
  return b;
}

}  // namespace cranked
