#pragma once

namespace platform {
class SceneManager;
}

namespace cranked {

inline constexpr int kSplashScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kGameplayScene = 2;

// Registers the build's three scenes by index: 0 splash, 1 main menu, 2 gameplay.
void RegisterGameScenes(platform::SceneManager& scenes);

}  // namespace cranked
