#pragma once
#include <string>

#include "platform/math/Types.h"
#include "platform/ui/Sprite.h"

namespace cranked {

// One promoted game of the house ads.
struct AdData {
  std::string _name;                                  // title shown under the banner
  std::string _link;                                  // the game's application identifier in the store
  platform::SpriteRef _bannerSprite;                  // the banner picture
  platform::Color _color = platform::Color::White();  // accent of outline, name background, icon
};

}  // namespace cranked
