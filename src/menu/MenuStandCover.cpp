/*
 * Matches the stand model's visibility to the state of the listed panels.
 */
#include "menu/MenuStandCover.h"

#include <algorithm>

namespace cranked {

void MenuStandCover::LateUpdate() {
  if (!stand) return;
  platform::GameObject* model = stand->shown();
  if (!model) return;
  const bool covered =
      std::any_of(panels.begin(), panels.end(),
                  [](const platform::Ref<platform::GameObject>& p) { return p && p->ActiveInHierarchy(); });
  // Acts only on a mismatch, so SetActive is not called every frame.
  if (model->ActiveSelf() == covered) model->SetActive(!covered);
}

}  // namespace cranked
