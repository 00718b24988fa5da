// Which device a windowed World gets. OpenAL reads its driver list once per process, so
// each case runs in a child process that gtest re-executes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Exits 0 when the device is as expected and a source keeps its state on it.
[[noreturn]] void OpenWindowedWorld(bool expectSilent) {
  int code = 0;
  {
    World world(WorldOptions{1, /*headless=*/false});
    if (AudioSystem::Of(world).silent() != expectSilent) code = 2;
    auto& src = GameObject::Create("s").AddComponent<AudioSource>();
    src.SetClip(AudioClip::FromFloat("c", std::vector<float>(1000, 0.0f), 1, 1000));
    src.Play();
    // A clip whose samples arrive while it plays starts its voice then.
    auto& waiting = GameObject::Create("w").AddComponent<AudioSource>();
    const std::shared_ptr<AudioClip> later = AudioClip::Later("w");
    waiting.SetClip(later);
    waiting.Play();
    for (int i = 0; i < 5; ++i) world.Frame(0.1f);
    if (!src.isPlaying() || src.time() < 0.49f || src.time() > 0.51f) code = 3;
    later->Fill(AudioClip::FromFloat("w", std::vector<float>(1000, 0.0f), 1, 1000));
    world.Frame(0.1f);
    if (!waiting.isPlaying() || waiting.time() < 0.59f || waiting.time() > 0.61f) code = 4;
  }
  std::_Exit(code);  // skip exit-time leak checks of the sound library's own allocations
}

}  // namespace

TEST(AudioDeviceTest, WindowedWorldsOpenOpenAlOrFallBackToSilence) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* drivers;
    bool silent;
    const char* line;
  };
  const Case cases[] = {
      {"null", false, "Audio: OpenAL Soft device"},
      {"no-such-driver", true, "Audio: silent device \\(no sound device could be opened\\)"},
  };
  const char* old = std::getenv("ALSOFT_DRIVERS");
  const std::string saved = old ? old : "";
  for (const Case& c : cases) {
    setenv("ALSOFT_DRIVERS", c.drivers, 1);
    EXPECT_EXIT(OpenWindowedWorld(c.silent), ::testing::ExitedWithCode(0), c.line) << c.drivers;
  }
  if (old) {
    setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
  } else {
    unsetenv("ALSOFT_DRIVERS");
  }
}
