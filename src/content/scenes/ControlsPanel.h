#pragma once
#include <functional>

#include "platform/core/GameObject.h"

namespace cranked {

// The controls screen of the settings ("KEYS AND BUTTONS"): every riding action with its two
// keys and its pad button, each a button that waits for the new binding, a line saying what
// the last change did, RESET TO DEFAULTS and DONE. Built hidden on `canvas`; returns the
// modal's shade.
platform::GameObject& BuildControlsPanel(platform::GameObject& canvas, const std::function<void()>& click);

}  // namespace cranked
