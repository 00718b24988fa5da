/*
 * Turns accumulated scaled time into a countdown text. OnEnable resets the state and shows the
 * first text. Update then advances the clock, releases the controls once per showing, and either
 * hides the object or hands the current text to Show.
 */
#include "race/StartCountdown.h"

#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "race/GameManager.h"

namespace cranked {

const char* StartCountdown::CountText(float elapsed, float total) {
  const float left = total - elapsed;
  if (left <= 0.0f) return "GO!";
  if (left <= 1.0f) return "1";
  if (left <= 2.0f) return "2";
  if (left <= 3.0f) return "3";
  return "READY";
}

void StartCountdown::OnEnable() {
  elapsed_ = 0.0f;
  released_ = false;
  shown_ = nullptr;
  Show(CountText(0.0f, seconds));
}

void StartCountdown::Show(const char* text) {
  // Compares pointers, not characters: CountText keeps returning the same literal while the text
  // holds, so the frame-by-frame calls from Update start a tone only when the text changes.
  if (shown_ == text) return;
  shown_ = text;
  if (label) label->text = text;
  const std::string_view t = text;
  platform::AudioSource* tone = t == "GO!" ? goBeep.get() : t == "READY" ? nullptr : beep.get();
  if (tone) tone->Play();
}

void StartCountdown::Update() {
  elapsed_ += platform::Time::deltaTime();
  if (elapsed_ >= seconds && !released_) {
    released_ = true;
    if (GameManager* gm = GameManager::instance.get()) gm->ActivateControls();
  }
  if (elapsed_ >= seconds + goSeconds) {
    gameObject().SetActive(false);
    return;
  }
  Show(CountText(elapsed_, seconds));
}

void AutoHide::Update() {
  elapsed_ += platform::Time::deltaTime();
  if (elapsed_ >= seconds) gameObject().SetActive(false);
}

}  // namespace cranked
