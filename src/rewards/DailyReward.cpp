/*
 * Fills a day tile's texts at the start and styles it by comparing its id with the available
 * reward index. With index 2, tiles 0 and 1 are claimed, 2 is available and 3 onwards are locked.
 * Each state sets the outline and all the markers, so a tile can go from one state to another in
 * any order.
 */
#include "rewards/DailyReward.h"

#include <string>

#include "platform/ui/Outline.h"

namespace cranked {

namespace {
constexpr platform::Color kAvailableYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};

void SetOutline(platform::GameObject& tile, platform::Color color, platform::Vector2 distance) {
  if (auto* outline = tile.GetComponent<platform::Outline>()) {
    outline->color = color;
    outline->distance = distance;
  }
}
}  // namespace

void DailyReward::Start() {
  // The id counts from zero, so id 0 reads "DAY 1".
  if (dayText) dayText->text = "DAY " + std::to_string(id + 1);
  if (rewardText) rewardText->text = "+" + std::to_string(rewardCount);
}

void DailyReward::UpdateInfo(int availableReward) {
  SetOutline(gameObject(), platform::Color::White(), {-2.0f, -2.0f});
  if (id == availableReward) {
    Available();
  } else if (id < availableReward) {
    Claimed();
  } else {
    Locked();
  }
}

void DailyReward::Style(bool lock, bool highlight, bool tick) {
  if (xlock) xlock->SetActive(lock);
  if (hint) hint->SetActive(highlight);
  if (tickmark) tickmark->SetActive(tick);
}

void DailyReward::Available() {
  SetOutline(gameObject(), kAvailableYellow, {-3.0f, -3.0f});
  Style(false, true, false);
}

void DailyReward::Claimed() {
  SetOutline(gameObject(), platform::Color::White(), {-2.0f, -2.0f});
  Style(false, false, true);
}

void DailyReward::Locked() {
  SetOutline(gameObject(), platform::Color::White(), {-2.0f, -2.0f});
  Style(true, false, false);
}

}  // namespace cranked
