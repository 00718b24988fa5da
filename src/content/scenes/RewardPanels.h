#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteAnimator.h"
#include "rewards/DailyRewardManager.h"
#include "rewards/SpinManager.h"

namespace cranked {

// The menu's three reward panels, built hidden under the menu's UI root.
struct RewardPanels {
  platform::Ref<platform::GameObject> spinPanel, dailyRewardPanel, rewardBoxPanel;
  platform::Ref<SpinManager> spinManager;
  platform::Ref<DailyRewardManager> dailyRewards;
};

// Builds the spin-wheel panel (wheel from data/prizes.json, pointer, pegs, spin buttons,
// countdown, prize panel), the seven-day panel (tiles from data/daily-rewards.json,
// countdown, Claim) and the reward box the Claim opens, all inactive under `canvas`. The
// spin timer runs on an object of its own that stays active, so `spinNowLabel` (the menu's
// countdown or "SPIN NOW !") and `spinNowPulse` (its pulse) follow it while the panel is
// closed; either may be null. A broken data file is reported once on the log and leaves
// that panel showing a short notice, with its manager reference empty.
RewardPanels BuildRewardPanels(platform::Transform& canvas, platform::Label* spinNowLabel,
                               platform::SpriteAnimator* spinNowPulse);

}  // namespace cranked
