/*
 * Checks how decibel settings on the mixer turn into linear gain, and how that gain reaches the
 * sources routed to a group. A group's gain includes its parent's, and a source multiplies the
 * result by its own volume. The first two tests use a bare mixer, the last the one owned by the
 * world's audio system.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(AudioMixerTest, DecibelsBecomeGain) {
  // Gain is 10^(dB/20), so -20 dB gives 0.1. At -80 dB and below it is exactly zero, not the
  // formula's 0.0001.
  const std::pair<float, float> cases[] = {
      {0.0f, 1.0f},        {-6.0206f, 0.5f}, {-20.0f, 0.1f},
      {20.0f, 10.0f},      {40.0f, 10.0f},  // the mixer tops out at +20 dB
      {-79.0f, 1.122e-4f}, {-80.0f, 0.0f},   {-200.0f, 0.0f}};
  for (auto [db, gain] : cases) {
    AudioMixer m;
    ASSERT_TRUE(m.SetFloat("SfxVolume", db));
    // The tolerance is relative, 0.1 percent, with a tiny constant so that the zero-gain cases
    // still have some.
    EXPECT_NEAR(m.effects().gain(), gain, gain * 1e-3 + 1e-9) << db;
  }
}

TEST(AudioMixerTest, ExposedParametersDriveTheirGroupsOnly) {
  AudioMixer m;
  float db = 1.0f;
  EXPECT_FALSE(m.SetFloat("sfxvolume", -80.0f));  // names are case-sensitive
  EXPECT_FALSE(m.GetFloat("Nope", db));
  EXPECT_TRUE(m.SetFloat("MusicVolume", -80.0f));
  EXPECT_TRUE(m.GetFloat("MusicVolume", db));
  EXPECT_FLOAT_EQ(db, -80.0f);
  EXPECT_FLOAT_EQ(m.music().gain(), 0.0f);
  EXPECT_FLOAT_EQ(m.effects().gain(), 1.0f);
  EXPECT_EQ(m.FindGroup("Effects"), &m.effects());
  EXPECT_EQ(m.FindGroup("Music")->parent(), &m.master());
  m.SetFloat("MasterVolume", -6.0206f);
  // Effects is still at 0 dB itself; the half comes from its master.
  EXPECT_NEAR(m.effects().gain(), 0.5f, 1e-4);
}

TEST(AudioMixerTest, GroupGainScalesEveryRoutedSource) {
  cranked::test::TestWorld tw;
  AudioMixer& m = AudioSystem::Of(tw.world()).mixer();
  auto& a = GameObject::Create("a").AddComponent<AudioSource>();
  auto& b = GameObject::Create("b").AddComponent<AudioSource>();
  auto& c = GameObject::Create("c").AddComponent<AudioSource>();
  a.SetOutputAudioMixerGroup(&m.effects());
  b.SetOutputAudioMixerGroup(&m.effects());
  c.SetOutputAudioMixerGroup(&m.music());
  for (AudioSource* s : {&a, &b, &c}) s->SetVolume(0.8f);
  m.SetFloat("SfxVolume", -80.0f);
  EXPECT_FLOAT_EQ(a.effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(b.effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(c.effectiveVolume(), 0.8f);
  m.SetFloat("SfxVolume", 0.0f);
  // The source's own 0.8 was never overwritten, so restoring the group brings it back.
  EXPECT_FLOAT_EQ(a.effectiveVolume(), 0.8f);
}
