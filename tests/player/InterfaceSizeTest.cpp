#include "player/InterfaceSize.h"

#include <gtest/gtest.h>

#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiSystem.h"
#include "player/PrefKeys.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::PreferenceStore;

// What a stored value becomes at start: choices stay, anything else becomes the nearest step
// in range, with one warning, and is written back so the next start is quiet.
TEST(InterfaceSize, StoredValuesAreChoicesOrTheNearestStepWithOneWarning) {
  struct Case {
    int stored;
    int used;
    float scale;  // headless: automatic is the reference size
  } cases[] = {{0, 0, 1.0f},     {100, 100, 1.0f}, {150, 150, 1.5f}, {200, 200, 2.0f}, {300, 200, 2.0f},
               {110, 100, 1.0f}, {140, 150, 1.5f}, {-25, 100, 1.0f}, {99, 100, 1.0f},  {1000000, 200, 2.0f}};
  for (const Case& c : cases) {
    test::TestWorld w;
    PreferenceStore::WriteInt(keys::kInterfaceSize, c.stored);
    test::LogCapture log(test::LogCapture::Only::Warnings);
    InterfaceSize::Apply(w.world());
    const platform::UiSystem& ui = platform::UiSystem::Of(w.world());
    EXPECT_EQ(ui.interfaceSize(), c.used) << c.stored;
    EXPECT_FLOAT_EQ(ui.interfaceScale(), c.scale) << c.stored;
    const bool choice = c.stored == c.used;
    EXPECT_EQ(log.lines().size(), choice ? 0u : 1u) << c.stored;
    if (!choice) {
      EXPECT_EQ(PreferenceStore::ReadInt(keys::kInterfaceSize, -1), c.used) << c.stored;
      InterfaceSize::Apply(w.world());
      EXPECT_EQ(log.lines().size(), 1u) << c.stored << ": the fixed value warns no more";
    }
  }
  test::TestWorld w;  // nothing stored: automatic
  InterfaceSize::Apply(w.world());
  EXPECT_EQ(platform::UiSystem::Of(w.world()).interfaceSize(), InterfaceSize::kAutomatic);
  InterfaceSize::Choose(w.world(), 175);  // at once, and kept
  EXPECT_FLOAT_EQ(platform::UiSystem::Of(w.world()).interfaceScale(), 1.75f);
  EXPECT_EQ(PreferenceStore::ReadInt(keys::kInterfaceSize, -1), 175);
}

}  // namespace
}  // namespace cranked
