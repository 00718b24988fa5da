#pragma once
#include <functional>
#include <string>

#include "content/ui/UiBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"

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
                      const std::string& icon = "", platform::Key shortcut = platform::Key::None);

// A button that closes `panel` with the click sound; Escape and the pad's B press it too.
// `parent`, the panel's card, gets the round close button in its corner as well, pressing it.
platform::Button& CloseBtn(platform::GameObject& parent, const std::string& name, platform::Vector2 pos,
                           platform::Vector2 size, platform::Color color, const std::string& caption,
                           const std::function<void()>& click, platform::GameObject& panel);

// The game's one modal look, for the menu's dialogues, the reward cards and the ride's pause
// and end panels alike: a dimmed screen that takes the pointer, a rounded card with a faint
// rim, an outlined title, buttons as Btn draws them and, where a card closes without a
// choice, the round close button in its corner.

// Where a modal's title sits (its centre, below the card's top) and its size.
inline constexpr float kModalTitleY = -70.0f;
inline constexpr float kModalTitleSize = 56.0f;
inline constexpr float kModalRadius = 24.0f;

// The dimmed layer `name` over `parent` with the card `boxName` of `size` in its middle
// (lowered where it is too tall to keep its margin under the banner strip).
platform::GameObject& ModalShade(const std::string& name, platform::Transform& parent,
                                 const std::string& boxName, platform::Vector2 size,
                                 platform::GameObject*& box);

// Gives `node` the modal card's fill and rim (for a card that shows without a shade).
void ModalCard(platform::GameObject& node);

// A menu dialogue: a modal with a title and a wrapped body text; built hidden. The card is
// the shade's child "Box".
platform::GameObject& Dialog(platform::GameObject& parent, const std::string& name, const std::string& title,
                             const std::string& body, platform::Vector2 size = {820, 420});

// A full-screen panel with a title under the top bar; built hidden.
platform::GameObject& Window(platform::GameObject& canvas, const std::string& name, const std::string& title);

// A check-mark badge (a white disc with a navy check) in the top-right corner of `owner`,
// shown; it takes no clicks.
platform::GameObject& CheckBadge(platform::Transform& owner);
// The check mark of a colour swatch: in its middle and large enough to read at a glance (a
// navy check on a white disc in a navy ring, so it stands out on a white swatch as on a dark
// one), the swatch's colour still showing around it; shown, it takes no clicks.
platform::GameObject& SwatchCheckBadge(platform::Transform& swatch);

// A check-mark badge in the top-right corner of `button`, shown while its picture is the
// `lit` sprite: a lit choice (a settings row's chosen button, the shown tab) does not rest
// on its colour alone.
void MarkWhenLit(platform::Button& button, const platform::SpriteRef& lit);

// A label with the dark outline that keeps it readable on any colour.
platform::Label& OutlinedLabel(platform::GameObject& node, const std::string& text, float size,
                               platform::Color color, bool bold);

// The game's icons in the colour of what they stand for: gold coins, teal gems (others white).
platform::SpriteRef IconSprite(const std::string& icon);

// A reward card: the modal `name` with its card `card`, named `name` + "Card".
platform::GameObject& CardModal(const std::string& name, platform::Transform& parent,
                                platform::Vector2 cardSize, platform::GameObject*& card);

// A modal's outlined title, `y` from its card's top, clear of the corner close button.
platform::Label& CardTitle(platform::GameObject& card, const std::string& text, float y,
                           platform::Color color = palette::kGold);

// A card's button named after what it does, drawn as Btn draws its buttons, with an
// optional icon (coloured as IconSprite says) left of the caption.
platform::Button& CardButton(const std::string& name, platform::Transform& parent, platform::Vector2 anchor,
                             platform::Vector2 position, platform::Vector2 size, platform::Color color,
                             const std::string& caption, const std::string& icon = "",
                             float fontSize = 40.0f);

// The round red cross in a card's top-right corner; Escape and the pad's B press it.
platform::Button& CornerCloseButton(const std::string& name, platform::GameObject& card);

// A wrapped grey note in the middle of a card (what could not be shown, and why).
void CardNotice(platform::GameObject& card, const std::string& text);

// The ride's end and pause panels: a modal with a card of 900 x 700 and a title in
// `accent`; built hidden. The card is the shade's child "Box", the title its child "Title".
platform::GameObject& EndPanel(platform::Transform* canvas, const std::string& name, const std::string& title,
                               platform::Color accent);

// A line of an end panel `y` from the box's top: a grey caption right-aligned left of the
// centre and the value (rich text) left-aligned right of it; returns the value.
platform::Label& EndPanelRow(platform::Transform* box, const std::string& name, const std::string& caption,
                             float y, const std::string& value);

}  // namespace cranked::ui
