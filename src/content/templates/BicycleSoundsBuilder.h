#pragma once

namespace platform {
class GameObject;
}

namespace cranked {

class BicycleSounds;

// Gives a bicycle its sounds: a "Sounds" child holding five sources (the pedalling and
// freewheel loops, already looping at volume 0, and the front tyre, rear tyre and frame
// knocks) on the mixer's Effects group with clips from the shared SoundBank, and the
// BicycleSounds behaviour that mixes them.
BicycleSounds& AddBicycleSounds(platform::GameObject& bicycle);

}  // namespace cranked
