#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "race/RideScene.h"

namespace cranked {
namespace {

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Losing the window's focus pauses the ride as the pause button does, during the intro and
// while riding; getting the focus back does not resume it, the player does.
TEST(FocusPause, LosingTheFocusPausesTheRideUntilThePlayerResumes) {
  Ride ride(0, 1);
  auto& input = platform::InputSystem::Of(ride.tw().world());
  ride.Run(0.2f);
  for (const bool riding : {false, true}) {
    SCOPED_TRACE(riding ? "riding" : "intro");
    if (riding) {
      ride.gm().SkipIntro();
      ASSERT_GE(ride.Until([&] { return ride.clock()._timeStart; }, 10.0f), 0.0f);
      ride.Run(0.5f);
    }
    input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ride.tw().Frame();
    const float raceTime = ride.clock()._totalTime;
    EXPECT_TRUE(Shown(ride.hud().pausePanel));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // a second loss while paused
    ride.Run(2.0f);
    EXPECT_TRUE(Shown(ride.hud().pausePanel)) << "still paused with the focus back";
    EXPECT_EQ(ride.clock()._totalTime, raceTime) << "the race clock stood still";
    ride.hud().Resume();
    ride.tw().Frame();
    EXPECT_FALSE(Shown(ride.hud().pausePanel));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  }
}

}  // namespace
}  // namespace cranked
