/*
 * Turns the skin and avatar data files into lists in file order. The two functions follow the same
 * path: load the document, build one entry per array item, then check the count once the loop is
 * done, so the failure names the array.
 */
#include "content/loaders/ProfileData.h"

#include <memory>

#include "content/ui/Art.h"
#include "menu/SelectionManager.h"
#include "platform/ui/Sprites.h"

namespace cranked {

std::vector<SkinDef> LoadSkins(const std::filesystem::path& file) {
  const DataReader r = DataReader::Load(file);
  std::vector<SkinDef> skins;
  for (const DataReader& s : r.Items("skins", 64)) {
    SkinDef skin;
    skin.name = s.String("name");
    skin.color = s.Color("color");
    skin.price = s.Int("price", Between(0, 100000000));
    skins.push_back(skin);
  }
  // The minimum comes from SelectionManager, so raising kFreeSkins there also raises what the data
  // file must hold.
  if (skins.size() < static_cast<std::size_t>(SelectionManager::kFreeSkins))
    r.At("skins").Fail("needs at least " + std::to_string(SelectionManager::kFreeSkins) +
                       " skins (the free ones)");
  return skins;
}

std::vector<platform::SpriteRef> LoadAvatars(const std::filesystem::path& file) {
  const DataReader r = DataReader::Load(file);
  std::vector<platform::SpriteRef> avatars;
  for (const DataReader& a : r.Items("avatars", 64)) {
    // A drawn portrait: a head and shoulders in the avatar's colours.
    art::Portrait look;
    look.background = a.Color("color");
    look.skin = a.Color("skin");
    look.hair = a.Color("hair");
    look.top = a.Color("top");
    look.headwear = a.Choice("headwear", art::PortraitHeadwear());
    // The size is read before the push, so the first picture is named "avatar0" and the second
    // "avatar1".
    avatars.push_back(platform::Sprites::Drawn("avatar" + std::to_string(avatars.size()), art::Avatar(look)));
  }
  if (avatars.empty()) r.At("avatars").Fail("holds no avatar");
  return avatars;
}

}  // namespace cranked
