#include "rewards/SpinManager.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/core/NullSafe.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/LocalClock.h"
#include "player/CurrencyManager.h"
#include "player/PrefKeys.h"
#include "rewards/SpinWheel.h"

namespace cranked {

using platform::PreferenceStore;

namespace {
constexpr platform::Color kSpinNowGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr platform::Color kCountdownYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};

std::uint64_t NowTicks() { return static_cast<std::uint64_t>(platform::LocalClock::Now().Ticks()); }

void PlayClick() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("Click");
}
}  // namespace

float SpinManager::RemainingSeconds() const {
  // Unsigned on purpose: a clock set back before the stamp wraps to a huge elapsed time,
  // which makes the free spin available rather than locking it for years.
  const std::uint64_t elapsedMs = (NowTicks() - lastFreeSpinUsed) / 10000u;
  return (TimeToOpen - static_cast<float>(elapsedMs)) / 1000.0f;
}

bool SpinManager::HasFreeSpin() {
  if (PreferenceStore::ReadInt(keys::kHasFreeSpin, 0) > 0) return true;
  if (RemainingSeconds() < 0.0f) {
    if (timeText) timeText->text = "00:00:00";
    if (MainTimeTxt) MainTimeTxt->text = "00:00:00";
    return true;
  }
  return false;
}

void SpinManager::UpdateText() {
  const int s = static_cast<int>(RemainingSeconds());  // toward zero
  const int hours = s / 3600;
  const int rest = s - 3600 * hours;
  const int minutes = rest / 60;
  const int seconds = rest - 60 * minutes;
  char text[48];
  std::snprintf(text, sizeof text, "%dh %02dm %02ds", hours, minutes, seconds);
  if (timeText) timeText->text = text;
  if (MainTimeTxt) MainTimeTxt->text = text;
}

void SpinManager::ShowSpinNow() {
  if (MainTimeTxt) {
    MainTimeTxt->color = kSpinNowGreen;
    MainTimeTxt->text = "SPIN NOW !";
  }
  if (TimeAnimator) TimeAnimator->SetEnabled(true);
}

void SpinManager::Start() {
  if (!PreferenceStore::HasKey(keys::kLastFreeSpinUsed)) {
    PreferenceStore::WriteString(keys::kLastFreeSpinUsed, std::to_string(NowTicks()));
  }
  if (!PreferenceStore::HasKey(keys::kHasFreeSpin)) PreferenceStore::WriteInt(keys::kHasFreeSpin, 1);
  const std::string stored = PreferenceStore::ReadString(keys::kLastFreeSpinUsed, std::to_string(NowTicks()));
  std::uint64_t ticks = 0;
  auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), ticks);
  if (error != std::errc() || end != stored.data() + stored.size()) {
    platform::Log::Warning("lastFreeSpinUsed holds \"" + stored + "\", not a tick count; counting from now");
    ticks = NowTicks();
  }
  lastFreeSpinUsed = ticks;
  if (HasFreeSpin()) {
    ShowSpinNow();
  } else {
    if (TimeAnimator) TimeAnimator->SetEnabled(false);
    SetActive(FreeSpinBtn, false);
    SetActive(SpinBtn, true);
    SetActive(AdSpinBtn, true);
  }
}

void SpinManager::FixedUpdate() {
  if (FreeSpinBtn && FreeSpinBtn->ActiveSelf()) return;
  UpdateText();
  if (HasFreeSpin()) {
    ShowSpinNow();
    SetActive(FreeSpinBtn, true);
    SetActive(SpinBtn, false);
    SetActive(AdSpinBtn, false);
  }
}

void SpinManager::UseFreeSpin() {
  // A press while the wheel still turns is ignored outright: the free spin stays unused.
  if (_spinWheel && _spinWheel->spinning) return;
  PlayClick();
  lastFreeSpinUsed = NowTicks();
  PreferenceStore::WriteString(keys::kLastFreeSpinUsed, std::to_string(lastFreeSpinUsed));
  SetActive(FreeSpinBtn, false);
  SetActive(SpinBtn, true);
  SetActive(AdSpinBtn, true);
  if (MainTimeTxt) MainTimeTxt->color = kCountdownYellow;
  if (TimeAnimator) TimeAnimator->SetEnabled(false);
  PreferenceStore::WriteInt(keys::kHasFreeSpin, 0);
  PreferenceStore::Flush();
  if (_spinWheel) _spinWheel->Spin(0);
}

void SpinManager::UsePaidSpin() {
  PlayClick();
  if (_spinWheel && _spinWheel->spinning) return;
  // The wallet would refuse the payment silently and the wheel would spin for free; say no
  // instead.
  if (!CurrencyManager::instance || CurrencyManager::instance->GetCoins() < SpinWheel::kSpinPrice) {
    platform::Log::Info("'dont have enough coins");
    if (_notEnoughCoins) StartRoutine(NotEnoughCoinsCo());
    return;
  }
  if (_spinWheel) _spinWheel->Spin(1);
}

platform::Routine SpinManager::NotEnoughCoinsCo() {
  _notEnoughCoins->SetActive(true);
  co_await platform::Seconds{2.0f};
  if (_notEnoughCoins) _notEnoughCoins->SetActive(false);
}

void SpinManager::OpenSpinPanel() {
  PlayClick();
  SetActive(_spinPanel, true);
}

void SpinManager::CloseSpinPanel() {
  // Closing the panel would stop the wheel's routine and lose the prize already paid for
  // (the free spin's stamp is stored, the coins spent): the panel stays until it stops.
  if (_spinWheel && _spinWheel->spinning) return;
  PlayClick();
  SetActive(_spinPanel, false);
}

}  // namespace cranked
