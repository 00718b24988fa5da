#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// A clip of `seconds` of a quiet tone at 1000 Hz.
AudioClipRef Tone(float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * 1000.0f));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.1f * std::sin(static_cast<float>(i));
  return AudioClip::FromFloat("tone", std::move(s), 1, 1000);
}

struct AudioSourceTest : ::testing::Test {
  cranked::test::TestWorld tw;
  AudioSource& src = GameObject::Create("src").AddComponent<AudioSource>();
  // 0.1 s frames keep the arithmetic readable.
  void Run(float seconds) { tw.Seconds(seconds, 0.1f); }
};

}  // namespace

TEST(AudioSystemTest, HeadlessWorldsRunTheSilentDevice) {
  cranked::test::TestWorld tw;
  EXPECT_TRUE(AudioSystem::Of(tw.world()).silent());
  EXPECT_EQ(AudioSystem::Of(tw.world()).deviceName(), "silent");
}

TEST(AudioClipTest, RefusesUnsupportedLayoutsAndDropsPartialFrames) {
  EXPECT_EQ(AudioClip::FromFloat("bad", {0.0f}, 3, 44100), nullptr);
  EXPECT_EQ(AudioClip::FromPcm16("bad", {0}, 1, 0), nullptr);
  auto c = AudioClip::FromPcm16("st", {1, 2, 3, 4, 5}, 2, 10);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->samples(), 2u);
  EXPECT_FLOAT_EQ(c->length(), 0.2f);
  auto f = AudioClip::FromFloat("f", {2.0f, -1.0f, 0.5f}, 1, 10);
  EXPECT_EQ(f->ToPcm16(), (std::vector<std::int16_t>{32767, -32767, 16384}));
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinZeroAndOne) {
  const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.5f, 1.0f}, {NAN, 0.0f}};
  for (auto [in, out] : cases) {
    src.SetVolume(in);
    EXPECT_FLOAT_EQ(src.volume(), out) << in;
  }
}

TEST_F(AudioSourceTest, PlayheadFollowsUnscaledTimeAndPitch) {
  struct Case {
    bool loop;
    float pitch;
    float timeScale;
    float run;  // seconds of frames after Play
    bool playing;
    float time;
  };
  const Case cases[] = {
      {false, 1.0f, 1.0f, 0.5f, true, 0.5f},
      {false, 1.0f, 0.0f, 0.5f, true, 0.5f},  // pausing the game does not hold sound
      {false, 2.0f, 1.0f, 0.4f, true, 0.8f},
      {false, 1.0f, 1.0f, 1.2f, false, 0.0f},  // a one-shot ends and rewinds
      {true, 1.0f, 1.0f, 1.3f, true, 0.3f},    // a loop wraps
      {true, 0.0f, 1.0f, 0.5f, true, 0.0f},    // pitch 0 holds the playhead
  };
  src.SetClip(Tone(1.0f));
  for (const Case& c : cases) {
    Time::SetTimeScale(c.timeScale);
    src.SetLoop(c.loop);
    src.SetPitch(c.pitch);
    src.Play();
    Run(c.run);
    EXPECT_EQ(src.isPlaying(), c.playing) << c.run << " loop " << c.loop;
    EXPECT_NEAR(src.time(), c.time, 1e-3) << c.run << " loop " << c.loop;
  }
}

TEST_F(AudioSourceTest, PlayRestartsPauseHoldsAndResumesStopRewinds) {
  src.SetClip(Tone(2.0f));
  src.Play();
  Run(0.5f);
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_FLOAT_EQ(src.time(), 0.0f);
  Run(0.3f);
  src.Pause();
  Run(0.5f);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_NEAR(src.time(), 0.3f, 1e-3);
  src.UnPause();
  Run(0.2f);
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  src.Pause();
  src.Play();  // play after pause resumes
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_FLOAT_EQ(src.time(), 0.0f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutClipOrWhileInactive) {
  src.Play();
  EXPECT_FALSE(src.isPlaying());
  src.SetClip(Tone(1.0f));
  src.Play();
  src.gameObject().SetActive(false);  // deactivating stops
  EXPECT_FALSE(src.isPlaying());
  src.Play();
  EXPECT_FALSE(src.isPlaying());
  src.playOnAwake = true;
  src.gameObject().SetActive(true);
  EXPECT_TRUE(src.isPlaying());
  src.SetClip(Tone(0.5f));  // a new clip stops the old one
  EXPECT_FALSE(src.isPlaying());
}

// One-shots that end in the same frame take themselves off the playing list without making
// the frame skip the sources after them; paused and stopped ones stand still.
TEST_F(AudioSourceTest, EverySourceAdvancesWhileOthersEndBesideIt) {
  auto make = [](const char* name, float seconds, bool loop) -> AudioSource& {
    AudioSource& s = GameObject::Create(name).AddComponent<AudioSource>();
    s.SetClip(Tone(seconds));
    s.SetLoop(loop);
    return s;
  };
  AudioSource& shortA = make("a", 0.3f, false);
  AudioSource& shortB = make("b", 0.3f, false);
  AudioSource& loop = make("loop", 1.0f, true);
  AudioSource& paused = make("paused", 2.0f, false);
  AudioSource& later = make("later", 2.0f, false);
  for (AudioSource* s : {&shortA, &shortB, &loop, &paused, &later}) s->Play();
  Run(0.2f);
  paused.Pause();
  Run(0.2f);  // both one-shots end in this stretch
  EXPECT_FALSE(shortA.isPlaying());
  EXPECT_FALSE(shortB.isPlaying());
  EXPECT_NEAR(loop.time(), 0.4f, 1e-3);
  EXPECT_NEAR(later.time(), 0.4f, 1e-3);
  EXPECT_NEAR(paused.time(), 0.2f, 1e-3);
  paused.UnPause();
  shortA.Play();
  Run(0.2f);
  EXPECT_NEAR(paused.time(), 0.4f, 1e-3);
  EXPECT_NEAR(shortA.time(), 0.2f, 1e-3);
  EXPECT_NEAR(later.time(), 0.6f, 1e-3);
  later.Stop();
  Run(0.2f);
  EXPECT_FLOAT_EQ(later.time(), 0.0f);
  EXPECT_NEAR(loop.time(), 0.8f, 1e-3);
}

TEST_F(AudioSourceTest, SourcesLeaveTheSystemWhenDestroyed) {
  AudioSystem& sys = AudioSystem::Of(tw.world());
  EXPECT_EQ(sys.sources().size(), 1u);
  GameObject::Destroy(src.gameObject());
  tw.Frame();
  EXPECT_TRUE(sys.sources().empty());
}

// A clip whose samples are still being made (a first start) plays as any other: the source
// keeps every piece of its state while it waits and sounds from the frame they arrive. A loop
// then starts from its beginning; a one-shot joins at its time, or is skipped when over.
TEST_F(AudioSourceTest, AClipPlayedBeforeItsSamplesArriveSoundsWhenTheyDo) {
  struct Case {
    const char* what;
    bool loop;
    float length;            // seconds of the samples that arrive (0: none arrive, an empty clip)
    bool pauseWhileWaiting;  // paused at 0.2 s, resumed after the samples arrived
    bool playing;            // at the end of the frame in which the samples arrived
    float time;
  };
  const Case cases[] = {
      {"a loop starts from its beginning", true, 1.0f, false, true, 0.0f},
      {"a one-shot joins where it would be", false, 1.0f, false, true, 0.4f},
      {"a one-shot already over is skipped", false, 0.25f, false, false, 0.0f},
      {"a paused one-shot resumes where it was paused", false, 1.0f, true, true, 0.3f},
      {"an empty clip stops the source", false, 0.0f, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<AudioClip> later = AudioClip::Later("late");
    src.SetClip(later);
    src.SetLoop(c.loop);
    src.SetVolume(0.4f);
    src.Play();
    EXPECT_TRUE(src.isPlaying()) << c.what;
    Run(0.2f);
    if (c.pauseWhileWaiting) src.Pause();
    Run(0.1f);
    EXPECT_EQ(src.isPlaying(), !c.pauseWhileWaiting) << c.what;
    EXPECT_NEAR(src.time(), c.pauseWhileWaiting ? 0.2f : 0.3f, 1e-3) << c.what << ": its time passes";
    EXPECT_FALSE(later->ready());
    later->Fill(c.length > 0.0f ? Tone(c.length) : nullptr);
    ASSERT_TRUE(later->ready()) << c.what;
    EXPECT_FLOAT_EQ(later->length(), c.length) << c.what;
    if (c.pauseWhileWaiting) src.UnPause();
    Run(0.1f);
    EXPECT_EQ(src.isPlaying(), c.playing) << c.what;
    EXPECT_NEAR(src.time(), c.time, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(src.volume(), 0.4f) << c.what;
    src.Stop();
  }
}

TEST(AudioClipTest, ALaterClipReadsAsTheClipItIsFilledWithOnce) {
  const std::shared_ptr<AudioClip> later = AudioClip::Later("late");
  EXPECT_FALSE(later->ready());
  EXPECT_EQ(later->samples(), 0u);
  EXPECT_EQ(later->name(), "late");
  later->Fill(AudioClip::FromPcm16("made", {1, 2, 3, 4}, 2, 10));
  later->Fill(AudioClip::FromFloat("again", {0.5f}, 1, 10));  // only the first counts
  EXPECT_TRUE(later->ready());
  EXPECT_EQ(later->name(), "late");
  EXPECT_EQ(later->format(), AudioClip::Format::Pcm16);
  EXPECT_EQ(later->channels(), 2);
  EXPECT_EQ(later->samples(), 2u);
  EXPECT_FLOAT_EQ(later->length(), 0.2f);
  EXPECT_EQ(later->ToPcm16(), (std::vector<std::int16_t>{1, 2, 3, 4}));
  const std::shared_ptr<AudioClip> chained = AudioClip::Later("chained");
  chained->Fill(later);  // filled from another Later clip: what that one holds
  EXPECT_EQ(chained->pcm16Data(), later->pcm16Data());
  EXPECT_TRUE(AudioClip::FromFloat("whole", {0.5f}, 1, 10)->ready());
}
