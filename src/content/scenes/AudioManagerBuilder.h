#pragma once

namespace platform {
class GameObject;
}

namespace cranked {

// Creates the "AudioManager" root object of a scene with the game's registry and voice
// pools, clips from the shared SoundBank, music on the mixer's Music group and everything
// else on Effects. Every scene that may be the first to run holds one; the first to wake
// survives and later ones remove themselves.
//
// Registry names: the music loops "MainMenu", "GamePlay", "GamePlay1", "GameWinPanel";
// "Click", "Spin", "Checkpoint", "Splash", "LevelComplete", "Respawn", "Cheer" and the
// rider's cries (SoundBank::HurtCries, SoundBank::CelebrationCries).
platform::GameObject& BuildAudioManager();

}  // namespace cranked
