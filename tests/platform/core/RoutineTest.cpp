/*
 * Runs coroutines on a Runner behaviour and checks in which frame each wait ends. The coroutines
 * append notes tagged with the current frame count to the Runner's log, the tests step the world
 * by hand, and the expectations compare those notes. Frames count from 0 and the count holds
 * between steps, so a routine started after the first Frame() still notes its opening part as @0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

struct Runner : Behaviour {
  std::vector<std::string> log;
  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }
  void LateUpdate() override { Note("late"); }

  // The coroutine holds its own copy of seconds but reaches the log through this, so it must not
  // be resumed once the Runner is gone.
  Routine Waits(float seconds) {
    Note("begin");
    co_await Seconds{seconds};
    Note("scaled");
  }
  Routine WaitsReal(float seconds) {
    co_await RealSeconds{seconds};
    Note("real");
  }
  Routine FrameThenEnd() {
    co_await NextFrame{};
    Note("next");
    co_await EndOfFrame{};
    Note("eof");
  }
  Routine Fixed() {
    co_await NextFixedStep{};
    Note("fixed");
  }
  Routine Child() {
    Note("child-begin");
    co_await NextFrame{};
    Note("child-end");
  }
  Routine Parent() {
    co_await Child();
    Note("parent-after");
  }
};

Runner& MakeRunner() { return GameObject::Create("runner").AddComponent<Runner>(); }

// LateUpdate puts a "late" entry in the log every frame, so most tests look for one exact entry
// instead of comparing the whole log.
bool Has(const std::vector<std::string>& log, const std::string& entry) {
  for (auto& l : log) {
    if (l == entry) return true;
  }
  return false;
}

}  // namespace

TEST(Routine, StartRunsSynchronouslyToTheFirstWait) {
  cranked::test::TestWorld tw;
  Runner& r = MakeRunner();
  r.StartRoutine(r.Waits(1.0f));
  EXPECT_EQ(r.log, (std::vector<std::string>{"begin@0"}));
}

TEST(Routine, ScaledSecondsCountFromTheEndOfTheCurrentFrame) {
  cranked::test::TestWorld tw;
  Runner& r = MakeRunner();
  tw.Frame();  // frame 0
  r.StartRoutine(r.Waits(0.5f));
  tw.Frames(40);  // frames 1..40: 30 frames of 1/60 s reach 0.5 s at frame 30
  EXPECT_TRUE(Has(r.log, "scaled@30"));
}

TEST(Routine, TimeScaleZeroFreezesScaledWaitsAndFixedStepsButNotRealWaits) {
  cranked::test::TestWorld tw;
  Runner& r = MakeRunner();
  tw.Frame();
  r.StartRoutine(r.Waits(0.1f));
  r.StartRoutine(r.WaitsReal(0.1f));
  r.StartRoutine(r.Fixed());
  Time::SetTimeScale(0.0f);
  tw.Frames(30);
  // 0.1 s is six frames of 1/60 s. The real wait therefore ends at frame 6 despite the zero scale,
  // while the scaled one gains nothing until frame 31 and ends at 36.
  EXPECT_TRUE(Has(r.log, "real@6"));
  for (auto& l : r.log) {
    EXPECT_EQ(l.find("scaled"), std::string::npos) << l;
    EXPECT_EQ(l.find("fixed"), std::string::npos) << l;
  }
  Time::SetTimeScale(1.0f);
  tw.Frames(10);
  EXPECT_TRUE(Has(r.log, "scaled@36"));
  EXPECT_TRUE(Has(r.log, "fixed@31"));  // the first frame whose time reaches a fixed step
}

TEST(Routine, NextFrameAndEndOfFrame) {
  cranked::test::TestWorld tw;
  Runner& r = MakeRunner();
  tw.Frame();
  r.StartRoutine(r.FrameThenEnd());
  tw.Frames(2);
  // The end-of-frame wait resumes after LateUpdate of the same frame.
  EXPECT_EQ(r.log, (std::vector<std::string>{"late@0", "next@1", "late@1", "eof@1", "late@2"}));
}

TEST(Routine, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
  cranked::test::TestWorld tw;
  Runner& a = MakeRunner();
  a.StartRoutine(a.Waits(0.05f));
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  Runner& b = MakeRunner();
  b.StartRoutine(b.Waits(0.05f));
  GameObject::Destroy(b.gameObject());
  tw.Frames(10);
  // 0.05 s is three frames, so a surviving wait would have noted frame 3; switching the object
  // back on does not revive it. The Runner of b is destroyed by now, so its log must not be read.
  EXPECT_FALSE(Has(a.log, "scaled@3"));
  EXPECT_EQ(tw->routines().RunningCount(), 0u);
  EXPECT_TRUE(a.StartRoutine(a.Waits(0.0f)));  // an active object can start again
}

TEST(Routine, AwaitingAChildResumesAfterTheChildEnds) {
  cranked::test::TestWorld tw;
  Runner& r = MakeRunner();
  tw.Frame();
  r.StartRoutine(r.Parent());
  tw.Frames(3);
  EXPECT_TRUE(Has(r.log, "child-begin@0"));
  EXPECT_TRUE(Has(r.log, "child-end@1"));
  // The parent resumes one frame after its child's last step, not within the same frame.
  EXPECT_TRUE(Has(r.log, "parent-after@2"));
}

TEST(Routine, StopAllRoutinesStopsOnlyThatBehaviour) {
  cranked::test::TestWorld tw;
  Runner& a = MakeRunner();
  Runner& b = MakeRunner();
  a.StartRoutine(a.Waits(0.05f));
  b.StartRoutine(b.Waits(0.05f));
  a.StopAllRoutines();
  tw.Frames(5);
  EXPECT_FALSE(Has(a.log, "scaled@3"));
  EXPECT_TRUE(Has(b.log, "scaled@3"));
}
