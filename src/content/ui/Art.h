#pragma once
// The game's drawn pictures, as vector shapes the UI scales to any size: the wordmark, the
// house ads' banners and the avatar portraits. Flat colours in the game's palette.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"
#include "platform/ui/VectorArt.h"

namespace cranked::art {

using ArtRef = std::shared_ptr<const platform::VectorArt>;

// "CRANKED" beside a spinning wheel with its crank, 1000 x 300.
ArtRef Logo();

// The banner of one of the invented games advertised in the house ads, 420 x 240.
// `theme` names the picture (see HouseAdThemes); `accent` is the game's own colour.
ArtRef HouseAd(std::string_view theme, platform::Color accent);
const std::vector<std::string>& HouseAdThemes();

// A rider's head and shoulders in a round frame, 100 x 100.
struct Portrait {
  platform::Color background, skin, hair, top;
  std::string headwear;  // one of PortraitHeadwear()
};
ArtRef Avatar(const Portrait& look);
const std::vector<std::string>& PortraitHeadwear();

}  // namespace cranked::art
