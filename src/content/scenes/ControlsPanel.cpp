/*
 * Lays out a modal for rebinding controls and hands its widgets to a ControlsRemapper on the box.
 * Each action gets a row of three buttons, and each button is recorded as one slot of the
 * remapper. A press calls click, then asks the remapper to capture for that slot's index, so the
 * callbacks and the slots list must stay in step.
 */
#include "content/scenes/ControlsPanel.h"

#include <string>

#include "content/ui/Widgets.h"
#include "menu/ControlsRemapper.h"
#include "platform/input/InputBindings.h"
#include "player/ControlBindings.h"

namespace cranked {

using namespace ui;
using platform::BindingSlot;
using platform::Color;
using platform::GameObject;
using platform::InputAction;
using platform::InputBindings;

GameObject& BuildControlsPanel(GameObject& canvas, const std::function<void()>& click) {
  GameObject& panel = Dialog(canvas, "ControlsPanel", "KEYS AND BUTTONS", "", {1300, 900});
  GameObject& box = panel.transform().Find("Box")->gameObject();
  box.transform().Find("Title")->gameObject().GetComponent<platform::RectTransform>()->anchoredPosition = {
      0, -50};
  auto& remapper = box.AddComponent<ControlsRemapper>();
  // The callbacks test this Ref before use, so a press after the remapper is gone only clicks.
  platform::Ref<ControlsRemapper> ref = &remapper;

  constexpr float kColumns[] = {-60.0f, 210.0f, 480.0f};  // key, other key, pad
  constexpr const char* kHeads[] = {"KEY", "OTHER KEY", "PAD"};
  for (std::size_t c = 0; c < 3; ++c)
    Text(box, std::string("ControlsHead") + kHeads[c], kHeads[c], 26, {0.5f, 1.0f}, {kColumns[c], -110},
         {250, 40}, palette::kGrey, true);
  // Action 3 sits at -155 - 44 * 3 = -287; more actions push rows down towards the note and the
  // foot buttons.
  constexpr float kTop = -155.0f, kStep = 44.0f;
  for (std::size_t a = 0; a < InputBindings::kActions; ++a) {
    const auto action = static_cast<InputAction>(a);
    const float y = kTop - kStep * static_cast<float>(a);
    const std::string id(InputBindings::Id(action));
    Text(box, "ControlsCaption" + id, std::string(InputBindings::Caption(action)), 28, {0.5f, 1.0f},
         {-420, y}, {400, 40}, Color::White(), true)
        .alignment = platform::Label::Align::Left;
    for (std::size_t c = 0; c < 3; ++c) {
      // The column number becomes the BindingSlot, so kColumns and kHeads must follow that enum's
      // order.
      const auto slot = static_cast<BindingSlot>(c);
      // Taken before the push_back below, so it is the place this slot will get: action 2, column
      // 1 gives 2 * 3 + 1 = 7.
      const std::size_t index = remapper.slots.size();
      platform::Button& b = Btn(
          box, "Bind" + id + std::string(ControlBindings::SlotName(slot)), {0.5f, 1.0f}, {kColumns[c], y},
          {250, 40}, palette::kTrack, "-",
          [click, ref, index] {
            click();
            if (ref) ref->Capture(index);
          },
          26);
      if (a == 0 && c == 0) b.primary = true;
      remapper.slots.push_back(
          {action, slot, b.transform().Find("Text")->gameObject().GetComponent<platform::Label>(), &b});
    }
  }
  remapper.note =
      &Text(box, "ControlsNote", "", 28, {0.5f, 0.0f}, {0, 112}, {1240, 40}, palette::kGold, true);
  Btn(
      box, "ResetControls", {0.5f, 0.0f}, {-200, 50}, {380, 66}, palette::kRed, "RESET TO DEFAULTS",
      [click, ref] {
        click();
        if (ref) ref->ResetToDefaults();
      },
      28);
  CloseBtn(box, "CloseControlsPanel", {200, 50}, {260, 66}, palette::kOrange, "DONE", click, panel);
  return panel;
}

}  // namespace cranked
