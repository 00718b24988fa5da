#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace cranked {

// The main menu's stand: it shows the bicycle of the ride choice (AppController::SelectedCycle)
// and swaps it as soon as the garage changes that choice, so the menu never shows a bicycle
// the player did not pick. `models` are the garage's previews, by bicycle index.
class MenuStand : public platform::Behaviour {
 public:
  std::vector<platform::Template> models;
  platform::Vector3 offset{0.0f, 0.3f, 0.0f};  // m above the stand
  float facing = -60.0f;                       // degrees about y
  // After each bicycle is put on show (the scene dresses it: skin, paint).
  platform::Event<platform::GameObject&> onShown;

  // The bicycle on show, if any.
  platform::GameObject* shown() const { return shown_.get(); }
  int shownIndex() const { return shownIndex_; }
  // Puts the ride choice's bicycle on show now (the scene calls it once when built).
  void Show();

 protected:
  void Update() override;

 private:
  platform::Ref<platform::GameObject> shown_;
  int shownIndex_ = -1;
};

}  // namespace cranked
