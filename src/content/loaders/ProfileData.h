#pragma once
// The skin shop's paint jobs (data/skins.json: {"skins": [{name, color "#RRGGBB", price >= 0}]},
// the first four always owned and so priced 0) and the profile's avatar pictures
// (data/avatars.json: {"avatars": [{color, icon}]}, icon one of the interface icons).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/loaders/DataReader.h"
#include "platform/math/Types.h"
#include "platform/ui/Sprite.h"

namespace cranked {

struct SkinDef {
  std::string name;
  platform::Color color;
  std::int32_t price = 0;
};

// Throws DataError for a broken file or fewer skins than the always-owned four.
std::vector<SkinDef> LoadSkins(const std::filesystem::path& file);
// A circular picture with the icon on it per avatar. Throws DataError for a broken file.
std::vector<platform::SpriteRef> LoadAvatars(const std::filesystem::path& file);

}  // namespace cranked
