#pragma once
#include <functional>

#include "platform/core/GameObject.h"

namespace cranked {

// The menu's settings modal: pages of rows (GAME, SOUND, CONTROLS, COMFORT) under a row of
// tabs, and DONE. Each row stores its choice at once; `click` plays the menu's click sound.
// Built hidden on `canvas`; returns the modal's shade.
platform::GameObject& BuildSettingsPanel(platform::GameObject& canvas, const std::function<void()>& click);

}  // namespace cranked
