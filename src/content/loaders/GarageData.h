#pragma once
// The garage's item records, read from data/garage.json:
//   {"bicycles": [...], "characters": [...]}, one entry per bicycle of data/bicycles.json and
//   per rider of data/riders.json, in the same order, each with
//   name, unlock ("coins" | "gems" | "reward" | "videoAd"), price (>= 0), videoAds (>= 0);
//   bicycles also description and stats {speed, handling, suspension, stunt, stability}.
// The item pictures are drawn from the name; the preview models are set by the menu scene.
#include <cstddef>
#include <filesystem>

#include "content/loaders/DataReader.h"
#include "menu/WeaponData.h"

namespace cranked {

struct GarageData {
  AllWeaponsData bicycles;
  AllWeaponsData characters;
};

// Throws DataError for a broken file, or when the counts differ from `bicycleCount` and
// `riderCount` (the garage indexes the gameplay scene's lists).
GarageData LoadGarageData(const std::filesystem::path& file, std::size_t bicycleCount,
                          std::size_t riderCount);

}  // namespace cranked
