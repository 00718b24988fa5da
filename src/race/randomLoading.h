#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace cranked {

// Picks a random background picture for a loading screen each time it is shown.
class randomLoading : public platform::Behaviour {
 public:
  platform::Ref<platform::Image> BgImg;
  std::vector<platform::SpriteRef> BgSprites;  // at least one

 protected:
  void OnEnable() override;
};

}  // namespace cranked
