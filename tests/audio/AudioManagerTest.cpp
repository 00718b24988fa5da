/*
 * Checks how the audio manager turns its sound lists into audio sources, plays and stops them by
 * name, and holds back boost lines with a timed lock. The fixture fills the lists and runs one
 * frame, because the sources exist only after Start; its tests then read playback state through
 * the source each entry holds. The manager is reached through a static instance, so a test that
 * needs a different manager in that role resets it first. The last test builds the game's own
 * registry in place of the fixture's entries.
 */
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include "content/scenes/AudioManagerBuilder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::AudioManager;
using cranked::Sound;

namespace {

// Mono at 100 samples a second, so 2.0 seconds becomes 200 samples and the clip's length comes out
// as asked.
AudioClipRef Clip(float seconds) {
  return AudioClip::FromFloat("c", std::vector<float>(static_cast<std::size_t>(seconds * 100), 0.1f), 1, 100);
}

Sound Entry(std::string name, float volume = 0.7f, bool loop = false) {
  Sound s;
  s.name = std::move(name);
  s.clip = Clip(2.0f);
  s.volume = volume;
  s.loop = loop;
  return s;
}

// Notes how many sources exist late in each frame, after every Start has run and before
// deferred destroys.
class SourceCounter : public Behaviour {
 public:
  std::vector<std::size_t> seen;
  void LateUpdate() override { seen.push_back(AudioSystem::Of(gameObject().world()).sources().size()); }
};

struct AudioManagerTest : ::testing::Test {
  cranked::test::TestWorld tw;
  AudioManager* m = nullptr;

  // The lists are filled after AddComponent but before a frame runs, since Start makes the sources
  // from them. Run a frame before touching a source.
  AudioManager& Make(std::vector<Sound> sounds, std::vector<Sound> sit = {}, std::vector<Sound> boost = {}) {
    GameObject& g = GameObject::Create("AudioManager");
    auto& mgr = g.AddComponent<AudioManager>();
    mgr.sounds = std::move(sounds);
    mgr._randomSoundsOnSit = std::move(sit);
    mgr._randomSoundsOnBoost = std::move(boost);
    return mgr;
  }
  void SetUp() override {
    // The two Click entries differ in volume, so a test can tell which one acted. One entry in
    // each random pool leaves the random pick a single outcome.
    m = &Make({Entry("Click", 0.3f), Entry("Click", 0.9f), Entry("MainMenu", 0.5f, true)}, {Entry("hup")},
              {Entry("whoo")});
    tw.Frame();  // Start creates the sources
  }
  AudioSource& Src(std::vector<Sound>& list, std::size_t i) { return *list[i].source; }
  // Reads 0 right after an accepted request, because playing restarts the pool's only clip; a
  // refused request leaves the time already played.
  float BoostTime() { return Src(m->_randomSoundsOnBoost, 0).time(); }
};

}  // namespace

TEST_F(AudioManagerTest, EachEntryGetsANamedSourceUnderTheManager) {
  // The prefix tells the list and the number is the position in it, so the two Click entries still
  // get distinct object names.
  const std::vector<std::pair<const char*, Sound*>> cases = {{"Sound_0_Click", &m->sounds[0]},
                                                             {"Sound_1_Click", &m->sounds[1]},
                                                             {"Sound_2_MainMenu", &m->sounds[2]},
                                                             {"Sound1_0_hup", &m->_randomSoundsOnSit[0]},
                                                             {"Sound2_0_whoo", &m->_randomSoundsOnBoost[0]}};
  for (auto [name, sound] : cases) {
    GameObject* g = GameObject::Find(name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_EQ(g->transform().parent(), &m->transform()) << name;
    EXPECT_EQ(g->GetComponent<AudioSource>(), sound->source.get()) << name;
  }
  EXPECT_TRUE(Src(m->sounds, 2).loop());
  EXPECT_EQ(AudioManager::instance.get(), m);
}

TEST_F(AudioManagerTest, NamesMatchExactlyAndOnlyTheFirstEntryActs) {
  struct Case {
    const char* play;
    bool first, second;
  };
  const Case cases[] = {
      {"Click", true, false}, {"click", false, false}, {"Nope", false, false}, {"", false, false}};
  for (const Case& c : cases) {
    // Silences what the previous row started, so each row shows only the effect of its own name.
    for (Sound& s : m->sounds) s.Stop();
    AudioManager::instance->PlaySound(c.play);
    EXPECT_EQ(Src(m->sounds, 0).isPlaying(), c.first) << c.play;
    EXPECT_EQ(Src(m->sounds, 1).isPlaying(), c.second) << c.play;
    EXPECT_FALSE(Src(m->sounds, 2).isPlaying()) << c.play;
  }
  // Started through the entry itself, because PlaySound by name reaches only the first Click.
  m->sounds[1].Play();
  m->StopSound("Click");
  EXPECT_FALSE(Src(m->sounds, 0).isPlaying());
  EXPECT_TRUE(Src(m->sounds, 1).isPlaying()) << "the duplicate is never stopped by name";
}

TEST_F(AudioManagerTest, PlayingAPlayingLoopRestartsIt) {
  m->PlaySound("MainMenu");
  // Five frames of 0.1 s, which put the loop at 0.5 s; the second PlaySound must bring it back to
  // 0.
  tw.Seconds(0.5f, 0.1f);
  EXPECT_NEAR(Src(m->sounds, 2).time(), 0.5f, 1e-3);
  m->PlaySound("MainMenu");
  EXPECT_TRUE(Src(m->sounds, 2).isPlaying());
  EXPECT_FLOAT_EQ(Src(m->sounds, 2).time(), 0.0f);
  tw.Seconds(3.0f, 0.1f);  // loops past its 2 s end
  EXPECT_TRUE(Src(m->sounds, 2).isPlaying());
}

TEST_F(AudioManagerTest, VolumeAndPitchApplyAtTheNextPlayOnly) {
  Sound& s = m->sounds[0];
  m->PlaySound("Click");
  // Changing the entry leaves the live source alone: it stays at 0.3 and pitch 1.0 until the next
  // PlaySound copies 0.1 and 1.5 over.
  s.volume = 0.1f;
  s.pitch = 1.5f;
  s.loop = true;     // copied only when the source was made
  s.clip = Clip(5);  // likewise
  EXPECT_FLOAT_EQ(s.source->volume(), 0.3f);
  EXPECT_FLOAT_EQ(s.source->pitch(), 1.0f);
  m->PlaySound("Click");
  EXPECT_FLOAT_EQ(s.source->volume(), 0.1f);
  EXPECT_FLOAT_EQ(s.source->pitch(), 1.5f);
  EXPECT_FALSE(s.source->loop());
  EXPECT_FLOAT_EQ(s.source->clip()->length(), 2.0f);
}

TEST_F(AudioManagerTest, ALaterManagerDestroysItselfAtWakeWithoutSources) {
  const std::size_t sources = AudioSystem::Of(tw.world()).sources().size();
  auto& counter = GameObject::Create("counter").AddComponent<SourceCounter>();
  AudioManager& second = Make({Entry("Click")}, {Entry("hup")}, {Entry("whoo")});
  // The Ref turns false once the object is destroyed; the plain reference `second` must not be
  // used after the frame.
  Ref<GameObject> obj = &second.gameObject();
  tw.Frame();
  EXPECT_FALSE(obj);
  EXPECT_EQ(AudioManager::instance.get(), m);
  // One frame ran, so one count is expected. It equals the count from before the second manager,
  // which shows that its three entries made no sources even briefly.
  EXPECT_EQ(counter.seen, std::vector<std::size_t>{sources});
  m->PlaySound("Click");
  EXPECT_TRUE(Src(m->sounds, 0).isPlaying());
}

TEST_F(AudioManagerTest, TheManagerAndItsMusicSurviveASceneLoad) {
  m->PlaySound("MainMenu");
  tw.world().ActivateScene(tw.world().NewScene("Menu", 1));
  tw.Seconds(0.5f, 0.1f);
  ASSERT_EQ(AudioManager::instance.get(), m);
  EXPECT_TRUE(Src(m->sounds, 2).isPlaying());
  // The position counts on from the play before the load, so the music was neither stopped nor
  // restarted.
  EXPECT_NEAR(Src(m->sounds, 2).time(), 0.5f, 1e-3);
}

TEST_F(AudioManagerTest, BoostLinesAreLockedForHalfASecondOfGameTime) {
  struct Case {
    float timeScale;
    float wait;  // unscaled seconds after an accepted request
    bool plays;
  };
  // 0.4 s falls inside the lock and 0.5 s is just enough. With time scale 0, two real seconds add
  // no game time, so the lock still holds.
  const Case cases[] = {{1.0f, 0.4f, false}, {1.0f, 0.5f, true}, {1.0f, 0.8f, true}, {0.0f, 2.0f, false}};
  for (const Case& c : cases) {
    tw.Seconds(1.0f);  // any earlier lock has run out
    Time::SetTimeScale(1.0f);
    m->PlayRandomSoundForBoost();
    // Confirms that the first request was accepted; without that the wait below would measure
    // nothing.
    ASSERT_FLOAT_EQ(BoostTime(), 0.0f);
    Time::SetTimeScale(c.timeScale);
    tw.Seconds(c.wait);
    m->PlayRandomSoundForBoost();
    EXPECT_EQ(BoostTime() == 0.0f, c.plays) << "scale " << c.timeScale << " after " << c.wait;
    // True in every row: either the second request took a new lock or the first one is still held.
    EXPECT_TRUE(m->onetime);
    Time::SetTimeScale(1.0f);
  }
  // Once time runs again the held lock lets go half a second later.
  tw.Seconds(0.5f);
  EXPECT_FALSE(m->onetime);
}

TEST_F(AudioManagerTest, EmptyPoolsAndClipsPlayNothing) {
  // Clears the static instance so that the manager made below takes the role instead of destroying
  // itself as a later one.
  AudioManager::instance.reset();
  tw.world().ActivateScene(tw.world().NewScene("Other", 2));
  // `m` dangles once the next frame has run, so the rest of the test uses only `bare`.
  GameObject::Destroy(m->gameObject());
  tw.Frame();
  Sound silent = Entry("none");
  silent.clip = nullptr;
  AudioManager& bare = Make({silent});
  tw.Frame();
  bare.PlayRandomSoundForSit();
  bare.PlayRandomSoundForBoost();
  bare.PlaySound("none");
  // An entry without a clip still gets a source; playing it just leaves that source idle.
  EXPECT_FALSE(bare.sounds[0].source->isPlaying());
  EXPECT_EQ(AudioManager::instance.get(), &bare);
}

TEST(AudioManagerBuilderTest, TheGamesRegistryHoldsEveryNameTheGameUses) {
  cranked::test::TestWorld tw;
  // The instance is static, so one left by an earlier test would make the built manager count as a
  // later one.
  AudioManager::instance.reset();
  cranked::BuildAudioManager();
  tw.Frame();
  AudioManager& m = *AudioManager::instance;
  AudioMixer& mixer = AudioSystem::Of(tw.world()).mixer();
  struct Case {
    const char* name;
    AudioMixerGroup* group;
    bool loop;
  };
  const Case cases[] = {{"Click", &mixer.effects(), false},  {"Spin", &mixer.effects(), false},
                        {"MainMenu", &mixer.music(), true},  {"GamePlay", &mixer.music(), true},
                        {"GamePlay1", &mixer.music(), true}, {"GameWinPanel", &mixer.music(), true}};
  for (const Case& c : cases) {
    // Takes the first entry with the name, the same one PlaySound acts on.
    auto it =
        std::find_if(m.sounds.begin(), m.sounds.end(), [&](const Sound& s) { return s.name == c.name; });
    ASSERT_NE(it, m.sounds.end()) << c.name;
    EXPECT_EQ(it->source->outputAudioMixerGroup(), c.group) << c.name;
    EXPECT_EQ(it->source->loop(), c.loop) << c.name;
    m.PlaySound(c.name);
    EXPECT_TRUE(it->source->isPlaying()) << c.name;
  }
  EXPECT_GE(m._randomSoundsOnSit.size(), 2u);
  EXPECT_GE(m._randomSoundsOnBoost.size(), 2u);
}
