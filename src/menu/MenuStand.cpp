/*
 * Polls the ride choice every frame and rebuilds the preview only when it differs from the index
 * last handled.
 */
#include "menu/MenuStand.h"

#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "race/AppController.h"

namespace cranked {

void MenuStand::Update() {
  if (AppController::SelectedCycle != shownIndex_) Show();
}

void MenuStand::Show() {
  const int index = AppController::SelectedCycle;
  if (shown_) platform::GameObject::Destroy(*shown_);
  shown_ = {};
  // Recorded before the range check, so a choice without a model clears the stand once instead of
  // on every Update.
  shownIndex_ = index;
  if (index < 0 || index >= static_cast<int>(models.size())) return;
  platform::Transform& stand = transform();
  platform::GameObject& bicycle =
      gameObject().world().Instantiate(models[static_cast<std::size_t>(index)], stand.position() + offset,
                                       stand.rotation() * platform::rot(0.0f, facing, 0.0f));
  bicycle.transform().SetParent(&stand, true);
  shown_ = &bicycle;
  onShown.Invoke(bicycle);
}

}  // namespace cranked
