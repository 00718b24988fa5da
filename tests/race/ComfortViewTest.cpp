/*
 * Checks the comfort choices for the ride camera from the preference store to the camera itself.
 * The first test writes raw values, good and bad, and reads them back through ComfortView. The
 * second stores choices through ComfortView, loads the real gameplay scene and compares the chase
 * camera's distance, height scale and field of view.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/GameScenes.h"
#include "menu/LevelSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "race/AppController.h"
#include "race/BicycleCamera.h"
#include "race/ComfortView.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::PreferenceStore;

// Stored choices that are not choices read as CLASSIC, are mended in the store, and warn once.
TEST(ComfortView, AStoredChoiceThatIsNoChoiceReadsAsClassicWithOneWarning) {
  struct Case {
    const char* key;
    int stored;  // kNone: nothing stored; kText: a text
    int read;
    bool warns;
  };
  // Two markers from the far end of the int range, so they cannot be mistaken for the stored
  // numbers in the table.
  constexpr int kNone = INT32_MIN, kText = INT32_MIN + 1;
  for (const Case c : {Case{"ComfortCamera", kNone, ComfortView::kClassic, false},
                       Case{"ComfortCamera", 0, ComfortView::kNear, false},
                       Case{"ComfortCamera", 2, ComfortView::kFar, false},
                       Case{"ComfortCamera", 3, ComfortView::kClassic, true},
                       Case{"ComfortCamera", -1, ComfortView::kClassic, true},
                       Case{"ComfortFieldOfView", kNone, ComfortView::kClassicFov, false},
                       Case{"ComfortFieldOfView", 60, 60, false}, Case{"ComfortFieldOfView", 90, 90, false},
                       Case{"ComfortFieldOfView", 75, ComfortView::kClassicFov, true},
                       Case{"ComfortFieldOfView", 30, ComfortView::kClassicFov, true},
                       Case{"ComfortFieldOfView", 120, ComfortView::kClassicFov, true},
                       Case{"ComfortFieldOfView", kText, ComfortView::kClassicFov, true},
                       Case{"ComfortCamera", kText, ComfortView::kClassic, true}}) {
    // Names the row in failure messages, as the same key comes up in several rows.
    const std::string name =
        std::string(c.key) + " " + (c.stored == kText ? "text" : std::to_string(c.stored));
    test::TestWorld tw;
    if (c.stored == kText) {
      PreferenceStore::WriteString(c.key, "wide");
    } else if (c.stored != kNone) {
      PreferenceStore::WriteInt(c.key, c.stored);
    }
    test::LogCapture log(test::LogCapture::Only::Warnings);
    const bool camera = std::string(c.key) == "ComfortCamera";
    // The first read of a bad value warns and mends the store, so the second finds a valid choice
    // and stays quiet. Two reads therefore give one warning, not two.
    for (int twice = 0; twice < 2; ++twice)
      EXPECT_EQ(camera ? static_cast<int>(ComfortView::StoredPreset()) : ComfortView::StoredFov(), c.read)
          << name;
    EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u) << name;
    if (c.warns) {
      EXPECT_TRUE(log.Contains(c.key)) << name;
    }
  }
}

// The choices round-trip through the store, and a ride's chase camera takes them when the ride
// starts. CLASSIC with CLASSIC is the camera the game always had: 9 m behind, the camera
// switch's heights as they are, 30 degrees high.
TEST(ComfortView, ARideStartsWithTheStoredFramingAndFieldOfViewAndClassicIsTodaysCamera) {
  struct Case {
    const char* name;
    int preset;  // -1: nothing stored
    int fov;     // -1: nothing stored
    // The stored field of view is horizontal and the camera takes a vertical one. On a 16:9 view,
    // 60 degrees gives 2 * atan(tan(30) * 9 / 16) = 35.98, and 90 gives 58.72.
    float distance, heightScale, verticalFov;
  };
  for (const Case c : {Case{"nothing stored", -1, -1, 9.0f, 1.0f, 30.0f},
                       Case{"classic", ComfortView::kClassic, ComfortView::kClassicFov, 9.0f, 1.0f, 30.0f},
                       Case{"near, 60", ComfortView::kNear, 60, 6.5f, 0.8f, 35.98f},
                       Case{"far, 90", ComfortView::kFar, 90, 13.0f, 1.6f, 58.72f}}) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw;
    // Stored before the scene is loaded, because the camera takes the choices when the ride
    // starts. Rows with -1 skip the store and leave the key missing.
    if (c.preset >= 0) ComfortView::StorePreset(static_cast<ComfortView::Preset>(c.preset));
    if (c.fov >= 0) ComfortView::StoreFov(c.fov);
    // The default of -1 matches the table's mark for nothing stored, so one comparison covers rows
    // with and without a stored choice.
    EXPECT_EQ(PreferenceStore::ReadInt("ComfortCamera", -1), c.preset);
    EXPECT_EQ(PreferenceStore::ReadInt("ComfortFieldOfView", -1), c.fov);
    // Mode and level are static and the gameplay scene has no other word from this test on what to
    // ride, so they are set before LoadNow.
    AppController::SelectedMode = 0;
    LevelSelManager::levelNumber = 1;
    auto& scenes = platform::SceneManager::Of(tw.world());
    RegisterGameScenes(scenes);
    scenes.LoadNow(kGameplayScene);
    tw.Frame();
    platform::GameObject* camObject = platform::GameObject::Find("MainCamera");
    ASSERT_NE(camObject, nullptr);
    auto* chase = camObject->GetComponent<BicycleCamera>();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->distance, c.distance);
    EXPECT_EQ(chase->heightScale, c.heightScale);
    EXPECT_NEAR(chase->ridingFov, c.verticalFov, 0.01f);
    // The check above allows 0.01 degrees. Here the field of view must be exactly 30, so a
    // converted value that merely comes close would fail.
    if (c.fov <= 0) {
      EXPECT_EQ(chase->ridingFov, 30.0f) << "CLASSIC is exact";
    }
  }
}

}  // namespace
}  // namespace cranked
