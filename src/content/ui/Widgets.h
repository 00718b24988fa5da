#pragma once
#include <functional>
#include <string>

#include "content/ui/UiBuilder.h"
#include "platform/ui/Button.h"

namespace cranked::ui {

// The menu's widgets, built from the layout helpers in the 1920x1080 reference canvas.

// A label in its own node.
platform::Label& Text(platform::GameObject& parent, const std::string& name, const std::string& text,
                      float size, platform::Vector2 anchor, platform::Vector2 pos, platform::Vector2 box,
                      platform::Color color = platform::Color::White(), bool bold = false);

// A button named after its operation: rounded picture, caption, optional icon; `run` is
// the whole click (operations that do not play the click sound get it from `click`).
platform::Button& Btn(platform::GameObject& parent, const std::string& name, platform::Vector2 anchor,
                      platform::Vector2 pos, platform::Vector2 size, platform::Color color,
                      const std::string& caption, std::function<void()> run, float fontSize = 34.0f,
                      const std::string& icon = "");

// A button that closes `panel` with the click sound; Escape and the pad's B press it too.
platform::Button& CloseBtn(platform::GameObject& parent, const std::string& name, platform::Vector2 pos,
                           platform::Vector2 size, platform::Color color, const std::string& caption,
                           const std::function<void()>& click, platform::GameObject& panel);

// A modal: a shade over the whole screen and a box of `size` with a title and a wrapped
// body text; built hidden. The box is the shade's child "Box".
platform::GameObject& Dialog(platform::GameObject& parent, const std::string& name, const std::string& title,
                             const std::string& body, platform::Vector2 size = {820, 420});

// A full-screen panel with a title under the top bar; built hidden.
platform::GameObject& Window(platform::GameObject& canvas, const std::string& name, const std::string& title);

// A check-mark badge in the top-right corner of `button`, shown while its picture is the
// `lit` sprite: a lit choice (a settings row's chosen button, the shown tab) does not rest
// on its colour alone.
void MarkWhenLit(platform::Button& button, const platform::SpriteRef& lit);

}  // namespace cranked::ui
