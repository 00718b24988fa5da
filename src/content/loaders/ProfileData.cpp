#include "content/loaders/ProfileData.h"

#include <memory>

#include "menu/SelectionManager.h"

namespace cranked {

std::vector<SkinDef> LoadSkins(const std::filesystem::path& file) {
  const DataReader r = DataReader::Load(file);
  std::vector<SkinDef> skins;
  for (const DataReader& s : r.Items("skins")) {
    SkinDef skin;
    skin.name = s.String("name");
    skin.color = s.Colour("color");
    skin.price = s.Int("price");
    if (skin.price < 0) s.Fail("price", "must not be negative");
    skins.push_back(skin);
  }
  if (skins.size() < static_cast<std::size_t>(SelectionManager::kFreeSkins))
    r.At("skins").Fail("needs at least " + std::to_string(SelectionManager::kFreeSkins) +
                       " skins (the free ones)");
  return skins;
}

std::vector<platform::SpriteRef> LoadAvatars(const std::filesystem::path& file) {
  const DataReader r = DataReader::Load(file);
  std::vector<platform::SpriteRef> avatars;
  for (const DataReader& a : r.Items("avatars")) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = "avatar" + std::to_string(avatars.size());
    sprite->shape =
        "icon:" + a.Choice("icon", {"star", "heart", "flag", "coin", "gem", "gear", "home", "play"});
    sprite->tint = a.Colour("color");
    avatars.push_back(sprite);
  }
  if (avatars.empty()) r.At("avatars").Fail("holds no avatar");
  return avatars;
}

}  // namespace cranked
