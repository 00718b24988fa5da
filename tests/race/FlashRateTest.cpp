#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/SpriteAnimator.h"
#include "race/StartCountdown.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

constexpr float kWindow = 10.0f;  // seconds looked at
constexpr float kStep = test::TestWorld::kFrameTime;

// How many times a pulse comes back up from its low point within the window, run in a world
// at the game's frame time.
int PulseCycles(float period) {
  test::TestWorld tw;
  auto& pulse = platform::GameObject::Create("Pulse").AddComponent<platform::SpriteAnimator>();
  pulse.period = period;
  int cycles = 0;
  float last = pulse.currentScale();
  bool falling = false;
  for (float t = 0.0f; t < kWindow; t += kStep) {
    tw.Frame();
    const float now = pulse.currentScale();
    if (falling && now > last) ++cycles;
    falling = now < last;
    last = now;
  }
  return cycles;
}

// How many times something shown by a function of time changes within the window.
int Changes(const std::function<std::string(float)>& shown) {
  int changes = 0;
  std::string last = shown(0.0f);
  for (float t = kStep; t < kWindow; t += kStep) {
    const std::string now = shown(t);
    if (now != last) ++changes;
    last = now;
  }
  return changes;
}

// Nothing on screen pulses, blinks or flashes more than three times a second, reduced motion
// or not: each blinking thing, measured where its rate is computed, over ten seconds.
TEST(FlashRate, NothingPulsesOrBlinksMoreThanThreeTimesASecond) {
  struct Case {
    const char* what;
    std::function<int()> cycles;  // full on-off cycles within the window
  };
  const Case cases[] = {
      {"a pulse as built (SPIN NOW, respawn, reward buttons)", [] { return PulseCycles(0.8f); }},
      {"a pulse asked to run at 10 Hz", [] { return PulseCycles(0.1f); }},
      {"a pulse asked for no period at all", [] { return PulseCycles(0.0f); }},
      {"the text field's caret",
       [] {
         return Changes([](float t) { return platform::InputField::CaretShownAt(t) ? "on" : "off"; }) / 2;
       }},
      {"the start countdown, shown over and over",
       [] {
         return Changes(
             [](float t) { return std::string(StartCountdown::CountText(std::fmod(t, 5.0f), 4.0f)); });
       }},
  };
  for (const Case& c : cases) {
    const int cycles = c.cycles();
    EXPECT_LE(static_cast<float>(cycles) / kWindow, 3.0f)
        << c.what << ": " << cycles << " in " << kWindow << " s";
  }
  EXPECT_EQ(PulseCycles(0.8f), 12) << "12.5 pulses in 10 s";
  EXPECT_GE(PulseCycles(0.1f), 28) << "held at 3 a second, not stopped";
}

}  // namespace
}  // namespace cranked
