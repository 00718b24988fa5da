#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace cranked {

// The best medal won on a track, shown on its button in the level list (a disc in the
// medal's colour with its initial), refreshed each time the list opens; hidden until a
// medal is won.
class LevelMedalBadge : public platform::Behaviour {
 public:
  std::string track;  // "career:N" or "stunt"
  platform::Ref<platform::Image> disc;
  platform::Ref<platform::Label> letter;

  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace cranked
