#include "race/StartCountdown.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "race/GameManager.h"

namespace cranked {

namespace {
const char* CountText(float elapsed, float total) {
  const float left = total - elapsed;
  if (left > 3.0f) return "3";
  if (left > 2.0f) return "2";
  if (left > 1.0f) return "1";
  return "GO!";
}
}  // namespace

void StartCountdown::OnEnable() {
  elapsed_ = 0.0f;
  if (label) label->text = CountText(0.0f, seconds);
}

void StartCountdown::Update() {
  elapsed_ += platform::Time::deltaTime();
  if (elapsed_ >= seconds) {
    if (GameManager* gm = GameManager::instance.get()) gm->ActivateControls();
    gameObject().SetActive(false);
    return;
  }
  if (label) label->text = CountText(elapsed_, seconds);
}

void AutoHide::Update() {
  elapsed_ += platform::Time::deltaTime();
  if (elapsed_ >= seconds) gameObject().SetActive(false);
}

}  // namespace cranked
