/*
 * Runs asynchronous scene loads frame by frame in a test world and checks what is alive before and
 * after the swap. A scene is registered under a build index with a coroutine that creates its
 * objects in steps; each frame advances the load, and the old scene stays until the new one takes
 * over. Registration has to come before the load, since an unknown index ends the operation at
 * once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
// Each yielded value is the fraction built so far, and the coroutine's end counts as all of it.
SceneBuild ThreeSteps(Scene&) {
  GameObject::Create("first");
  co_yield 0.25f;
  GameObject::Create("second");
  co_yield 0.5f;
  GameObject::Create("third");
}
}  // namespace

TEST(SceneManager, LoadSpreadsOverFramesHoldsAtNinetyThenSwapsKeepingSurvivors) {
  cranked::test::TestWorld tw;
  auto& scenes = SceneManager::Of(tw.world());
  scenes.Register(1, "menu", ThreeSteps);
  GameObject& survivor = GameObject::Create("survivor");
  GameObject::DontDestroyOnLoad(survivor);
  Ref<GameObject> old(GameObject::Create("old"));

  auto op = SceneManager::LoadSceneAsync(1);
  std::vector<float> seen;
  for (int i = 0; i < 6 && !op->isDone; ++i) {
    tw.Frame();
    seen.push_back(op->progress);
  }
  // Building fills the first 0.9 of the progress: 0.25 * 0.9 = 0.225, 0.5 * 0.9 = 0.45, then 0.9
  // when the last step returns. The swap takes the fourth frame.
  EXPECT_EQ(seen, (std::vector<float>{0.225f, 0.45f, 0.9f, 1.0f}));
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(old);
  EXPECT_NE(GameObject::Find("survivor"), nullptr);
  EXPECT_NE(GameObject::Find("third"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
  EXPECT_EQ(tw->activeScene().name(), "menu");
}

// A load told to wait builds as ever, then holds at 0.9 with the old scene on show for as
// long as it is held, and takes over at the end of the frame it is let go in.
TEST(SceneManager, AHeldLoadBuildsThenWaitsToBeLetGo) {
  cranked::test::TestWorld tw;
  SceneManager::Of(tw.world()).Register(1, "menu", ThreeSteps);
  Ref<GameObject> old(GameObject::Create("old"));
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  // An unheld load of these steps is done in four frames, so after ten only the hold can be
  // keeping it back.
  tw.Frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_TRUE(old);
  EXPECT_NE(SceneManager::GetActiveSceneBuildIndex(), 1);
  op->allowSceneActivation = true;
  tw.Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(old);
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
}

TEST(SceneManager, UnknownSceneIsReportedAndNothingChanges) {
  cranked::test::TestWorld tw;
  GameObject::Create("here");
  auto op = SceneManager::LoadSceneAsync(7);
  // Asked before any frame runs: the failed load must not leave a caller waiting.
  EXPECT_TRUE(op->isDone);
  tw.Frames(3);
  EXPECT_NE(GameObject::Find("here"), nullptr);
}

TEST(SceneManager, LoadCompletesWhilePaused) {
  cranked::test::TestWorld tw;
  SceneManager::Of(tw.world()).Register(2, "ride", ThreeSteps);
  Time::SetTimeScale(0.0f);
  auto op = SceneManager::LoadSceneAsync(2);
  tw.Frames(5);
  EXPECT_TRUE(op->isDone);
}
