#pragma once
#include <vector>

#include "content/loaders/AdsData.h"
#include "content/scenes/MenuContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimator.h"

namespace cranked {

// The player's box at the right of the menu's top bar, which the profile panel keeps
// current.
struct PlayerBadge {
  platform::Image& avatar;
  platform::Label& name;
};

// The top bar over every panel: coins on the left; the player (the stored avatar out of
// `avatars` and name) on the right with gems and experience under it.
PlayerBadge BuildTopBar(const MenuContext& m, const std::vector<platform::SpriteRef>& avatars);

// The free spin's countdown under the main menu's SPIN button, which the spin panel drives.
struct SpinReminder {
  platform::Label& label;
  platform::SpriteAnimator& pulse;
};

// The main menu: title, PLAY and GARAGE, the rewards column, the round buttons (settings,
// skins, profile, rate, website) and the house-ad banner. Sets `menu.MainMenuPanel`.
SpinReminder BuildMainMenuPanel(const MenuContext& m, const HouseAds& houseAds, const AdSettings& adSettings);

// The offer of free coins for a rewarded ad. Sets `menu.WatchAdToGetCoins`.
void BuildFreeCoinsDialog(const MenuContext& m);

// The short note that says what RATE US and the website button did. Sets `menu.LinkNote`.
void BuildLinkNote(const MenuContext& m);

}  // namespace cranked
