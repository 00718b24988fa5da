/*
 * Builds the garage's bicycle and character lists from one JSON file. LoadGarageData runs ReadList
 * for each list, which checks the entry count and has ReadItem turn each entry into a record whose
 * id is its position. The first bad field throws, so no partly filled GarageData is returned.
 */
#include "content/loaders/GarageData.h"

#include <memory>
#include <string>

namespace cranked {

namespace {

WeaponData ReadItem(const DataReader& r, int id, bool bicycle) {
  WeaponData item;
  item._weaponId = id;
  item.itemName = r.String("name");
  if (item.itemName.empty()) r.Fail("name", "must not be empty");
  const std::string unlock = r.Choice("unlock", {"coins", "gems", "reward", "videoAd"});
  // Choice has already refused other words, so the last branch can only mean "videoAd". A new
  // unlock word needs its own branch here, or it would land there.
  item._unlockType = unlock == "coins"    ? UnlockType::coins
                     : unlock == "gems"   ? UnlockType::gems
                     : unlock == "reward" ? UnlockType::reward
                                          : UnlockType::videoAd;
  const int price = r.Int("price", Between(0, 100000000));
  item.setCost(price);
  item.videoAdcount = r.Int("videoAds", Between(0, 100));
  // Zero ads is accepted for the other unlock kinds.
  if (item._unlockType == UnlockType::videoAd && item.videoAdcount < 1)
    r.Fail("videoAds", "a videoAd item needs at least one ad");
  if (bicycle) {
    item.itemDescription = r.String("description");
    const DataReader s = r.At("stats");
    constexpr Range kStat = Between(0.0, 1000.0);
    // The values are filled by position, so their order must match the fields of _stats.
    item._stats = {s.Number("speed", kStat), s.Number("handling", kStat), s.Number("suspension", kStat),
                   s.Number("stunt", kStat), s.Number("stability", kStat)};
  }
  auto sprite = std::make_shared<platform::Sprite>();
  sprite->name = item.itemName;
  sprite->shape = bicycle ? "icon:gear" : "icon:star";
  item._itemSprite = sprite;
  return item;
}

AllWeaponsData ReadList(const DataReader& r, const std::string& key, std::size_t expected, bool bicycle,
                        const char* what) {
  AllWeaponsData list;
  const auto items = r.Items(key);
  // Ids are positions shared with the other file's list, so a missing or extra entry stops the
  // load. Failing through At(key) puts the list's own path in the message.
  if (items.size() != expected)
    r.At(key).Fail("holds " + std::to_string(items.size()) + " entries, but there are " +
                   std::to_string(expected) + " " + what);
  for (std::size_t i = 0; i < items.size(); ++i)
    list._weapons.push_back(ReadItem(items[i], static_cast<int>(i), bicycle));
  return list;
}

}  // namespace

GarageData LoadGarageData(const std::filesystem::path& file, std::size_t bicycleCount,
                          std::size_t riderCount) {
  const DataReader r = DataReader::Load(file);
  GarageData data;
  data.bicycles = ReadList(r, "bicycles", bicycleCount, true, "bicycles in bicycles.json");
  data.characters = ReadList(r, "characters", riderCount, false, "riders in riders.json");
  return data;
}

}  // namespace cranked
