/*
 * Reads the spin wheel and the seven-day streak from JSON and turns down data the game could not
 * run on. Entries are checked one by one as they are read, and rules about a whole list, such as
 * one drawable prize or exactly seven days, are checked after its loop.
 */
#include "content/loaders/RewardData.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "content/loaders/DataReader.h"

namespace cranked {

PrizeTable LoadPrizeTable(const std::filesystem::path& file) {
  const DataReader r = DataReader::Load(file);
  PrizeTable table;
  // The file gives hours and the table holds milliseconds: 24 becomes 86,400,000, and the smallest
  // period, 0.01, becomes 36,000.
  table.freeSpinPeriodMs = r.Number("freeSpinPeriodHours", Between(0.01, 24.0 * 365.0)) * 3600.0f * 1000.0f;
  bool drawable = false;
  for (const DataReader& p : r.Items("prizes", 32)) {
    Vorr_Reward prize;
    prize._name = p.String("name");
    prize.value = p.Int("value", Between(0, 100000000));
    prize.prefsValue = p.String("prefsValue");
    if (prize.prefsValue.empty()) p.Fail("prefsValue", "must name a store key");
    prize.addValue = p.Bool("addValue", true);
    // Priority 0 is accepted for a single prize, which then fills a sector without being drawable;
    // the flag below makes sure at least one prize is above 0.
    prize.priority = p.Int("priority", 100, Between(0, 10000));
    drawable |= prize.priority > 0;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = prize._name;
    sprite->shape = "icon:" + p.Choice("icon", {"coin", "gem", "star", "heart", "flag"}, "star");
    sprite->tint = p.Color("color", platform::Color::Hex(0xFFC83D));
    prize._sp = sprite;
    // Pushed in the same pass as the prize, which keeps sectorColors[i] matched to prizes[i].
    table.sectorColors.push_back(sprite->tint);
    table.prizes.push_back(std::move(prize));
  }
  if (table.prizes.empty()) r.At("prizes").Fail("holds no prize");
  if (!drawable) r.At("prizes").Fail("no prize has a positive priority, so none can be drawn");
  for (const DataReader& c : r.Items("curves", 32)) {
    // The wheel's easing: time and value run 0 to 1 (a little overshoot allowed).
    platform::Curve curve = c.Curve("keys", Between(0.0, 1.0), Between(-1.0, 2.0), Between(-1000.0, 1000.0));
    // The end points are compared within 0.0001 because Evaluate works in floats and may miss 0 or
    // 1 by a rounding error.
    if (std::abs(curve.Evaluate(0.0f)) > 1e-4f || std::abs(curve.Evaluate(1.0f) - 1.0f) > 1e-4f) {
      c.Fail("keys", "must run from 0 at time 0 to 1 at time 1");
    }
    table.curves.push_back(std::move(curve));
  }
  if (table.curves.empty()) r.At("curves").Fail("holds no curve");
  return table;
}

std::vector<DayReward> LoadDailyRewards(const std::filesystem::path& file) {
  const DataReader r = DataReader::Load(file);
  std::vector<DayReward> days;
  for (const DataReader& d : r.Items("days", 7)) {
    DayReward day;
    day.coins = d.Int("coins", Between(0, 100000000));
    day.type = d.Choice("type", {"cash", "Gem"}, "cash") == "Gem" ? DailyReward::RewardType::Gem
                                                                  : DailyReward::RewardType::cash;
    days.push_back(day);
  }
  if (days.size() != 7) r.At("days").Fail("must hold seven days, found " + std::to_string(days.size()));
  return days;
}

}  // namespace cranked
