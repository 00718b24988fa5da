/*
 * Builds the profile dialog and wires its controls to one AvatarsSel component on the dialog's
 * box. Name edits and avatar presses all go through that component, which also holds the top bar's
 * picture and label, so the top bar has to be built first. Button callbacks copy the click
 * function and hold a checked reference to the component, so they do not depend on the caller's
 * context object staying alive.
 */
#include "content/scenes/ProfilePanel.h"

#include <string>

#include "content/ui/Widgets.h"
#include "menu/AvatarsSel.h"
#include "menu/MainMenu.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprites.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;
using platform::Vector2;

void BuildProfilePanel(const MenuContext& m, const std::vector<platform::SpriteRef>& avatars,
                       const PlayerBadge& badge) {
  const auto& click = m.click;
  GameObject& profilePanel = Dialog(m.canvas, "ProfilePanel", "PROFILE", "", {1100, 640});
  m.menu.ProfilePanel = &profilePanel;
  // Dialog must give its panel a child named "Box"; the result of Find is used without a null
  // test.
  GameObject& pbox = profilePanel.transform().Find("Box")->gameObject();
  auto& profile = pbox.AddComponent<AvatarsSel>();
  profile.Avatars = avatars;
  profile.profileImage1 = &badge.avatar;
  profile.MainMenuNameTxt = &badge.name;
  platform::Ref<AvatarsSel> profileRef = &profile;
  GameObject& field = Node("NameField", &pbox.transform(), {0.5f, 1.0f}, {-110, -160}, {560, 80});
  auto& input = field.AddComponent<platform::InputField>();
  input.characterLimit = static_cast<int>(AvatarsSel::kNameLimit);
  input.placeholder = "Your name";
  input.fontSize = 36;
  // Ending an edit saves too, so SAVE is not the only way in. The text passed here is ignored; the
  // component is given the field itself below.
  input.onEndEdit.emplace_back([profileRef](const std::string&) {
    if (profileRef) profileRef->SaveName();
  });
  profile._nameField = &input;
  Btn(
      pbox, "SaveName", {0.5f, 1.0f}, {300, -160}, {220, 80}, palette::kOrange, "SAVE",
      [click, profileRef] {
        click();
        if (profileRef) profileRef->SaveName();
      },
      32);
  // Four avatars a row, each a round button over the gold ring that marks the chosen one.
  for (std::size_t i = 0; i < avatars.size(); ++i) {
    const int col = static_cast<int>(i % 4), rowIndex = static_cast<int>(i / 4);
    const Vector2 at{-330.0f + 220.0f * static_cast<float>(col),
                     -300.0f - 150.0f * static_cast<float>(rowIndex)};
    // The ring is made before its button so that it draws underneath; 140 against 120 leaves 10
    // pixels showing all round. For i = 5, column 1 and row 1 give the position (-110, -450).
    GameObject& border =
        Node("AvatarBorder" + std::to_string(i), &pbox.transform(), {0.5f, 1.0f}, at, {140, 140});
    // Rings are added in avatar order, so ring i, picture i and the id sent to SelectAvatar stay
    // matched.
    profile.avatarBorders.emplace_back(&AddImage(border, palette::kGold, "circle"));
    border.SetActive(false);
    const int id = static_cast<int>(i);
    platform::Button& b = Btn(pbox, "SelectAvatar" + std::to_string(i), {0.5f, 1.0f}, at, {120, 120},
                              palette::kNavySolid, "", [click, profileRef, id] {
                                click();
                                if (profileRef) profileRef->SelectAvatar(id);
                              });
    b.image()->sprite = platform::Sprites::Shape("circle");
    GameObject& pic =
        Node("Picture", &b.transform(), {0.5f, 0.5f}, {0, 0}, {116, 116});  // the portrait fills it
    AddImage(pic, Color::White()).sprite = avatars[i];
    // The portrait covers nearly the whole button, so it must let the pointer through for the
    // press to reach the button.
    pic.GetComponent<platform::Image>()->raycastTarget = false;
  }
  CloseBtn(pbox, "CloseProfilePanel", {0, 60}, {260, 80}, palette::kOrange, "DONE", click, profilePanel);
}

}  // namespace cranked
