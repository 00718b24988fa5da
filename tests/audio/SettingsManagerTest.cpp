/*
 * Checks how sound, music, volume and quality choices travel between the preference store, the
 * audio mixer, the quality level and the buttons of the settings screen. Each test gets its own
 * world and a store file in a temporary folder, and a second connection to that file shows what
 * was really written. Choices take effect by two paths: ApplyStored at launch, which needs no
 * screen, and the screen's own start-up, which Make triggers by activating the object. A test that
 * needs an untouched store for each row calls Fresh, which replaces the world and the folder.
 */
#include "audio/SettingsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Image.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::SettingsManager;

namespace {

struct SettingsManagerTest : ::testing::Test {
  std::unique_ptr<cranked::test::TempDir> dir;
  std::unique_ptr<cranked::test::TestWorld> tw;
  // Owned by the world, like the mixer and the screen, so these pointers die with it. SetUp renews
  // this one and the mixer, but `s` stays stale until the next Make.
  PreferenceFile* prefs = nullptr;
  SettingsManager* s = nullptr;
  AudioMixer* mixer = nullptr;
  // Lit compares sprites by pointer, so the rows must be given these same two objects.
  SpriteRef on = std::make_shared<Sprite>(Sprite{"on"});
  SpriteRef off = std::make_shared<Sprite>(Sprite{"off"});

  void SetUp() override {
    dir = std::make_unique<cranked::test::TempDir>();
    tw = std::make_unique<cranked::test::TestWorld>();
    prefs = &tw->world().AddSystem<PreferenceFile>(*dir / PreferenceFile::kFileName);
    mixer = &AudioSystem::Of(tw->world()).mixer();
  }
  void TearDown() override {
    // The world goes first, because its preference system works on a file inside the folder that
    // is removed next.
    tw.reset();
    dir.reset();
  }

  // Images are named by position, such as sfx0 and sfx1. In the sound and music rows index 0 is
  // the on button and index 1 the off button.
  std::vector<Ref<Image>> Row(const char* name, int n) {
    std::vector<Ref<Image>> row;
    for (int i = 0; i < n; ++i)
      row.emplace_back(GameObject::Create(name + std::to_string(i)).AddComponent<Image>());
    return row;
  }
  // Leaves an empty store, a new world and a new mixer. Screens, sources and references from
  // before the call are gone.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // The settings screen, enabled only after its fields are set (as a scene would wake it);
  // `open` false leaves it disabled, so its start-up never runs.
  SettingsManager& Make(bool open) {
    GameObject& g = GameObject::Create("Settings");
    g.SetActive(false);
    s = &g.AddComponent<SettingsManager>();
    s->_OnBtnSprite = on;
    s->_OffBtnSprite = off;
    s->sfxImage = Row("sfx", 2);
    s->musicImage = Row("music", 2);
    // One button for each quality level, so that any level that can be applied has an image to
    // light.
    s->QualityImage = Row("quality", QualitySettings::levelCount());
    s->_mixer = mixer;
    auto& ac = GameObject::Create("click").AddComponent<AudioSource>();
    // 100 samples at 1000 a second make a click of 0.1 s, enough to be seen playing straight after
    // the screen opens.
    ac.SetClip(AudioClip::FromFloat("click", std::vector<float>(100, 0.1f), 1, 1000));
    s->_ac = ac;
    g.SetActive(open);
    return *s;
  }
  // The highlighted index of a row, -1 when none or several.
  static int Lit(const std::vector<Ref<Image>>& row, const SpriteRef& on) {
    int lit = -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // A second match turns the index into -2, and further matches keep it there. With images 0
      // and 2 lit, the value goes from 0 to -2 and the result is -1.
      if (row[i]->sprite == on) lit = (lit == -1) ? static_cast<int>(i) : -2;
    }
    return lit < 0 ? -1 : lit;
  }
  float Db(const char* p) {
    // Starts at 1 dB, a level that no check here expects, so an unwritten value cannot pass for on
    // (0 dB) or off (-80 dB).
    float db = 1.0f;
    EXPECT_TRUE(mixer->GetFloat(p, db));
    return db;
  }
  // What a second connection to the store file reads: proves the write was flushed.
  int Durable(const char* key) { return PreferenceFile(*dir / PreferenceFile::kFileName).ReadInt(key, -99); }
};

}  // namespace

TEST_F(SettingsManagerTest, FirstLaunchAppliesDefaultsAndStoresThem) {
  // Quality and effects volume start away from the defaults, so the checks below pass only if
  // opening the screen really sets them.
  QualitySettings::SetQualityLevel(0);
  mixer->SetFloat("SfxVolume", -80.0f);
  Make(true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_FLOAT_EQ(Db("SfxVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0.0f);
  for (const char* key : {"Quality", "Sfx", "Music"}) EXPECT_TRUE(PreferenceStore::HasKey(key)) << key;
  EXPECT_EQ(Durable("Quality"), 2);
  EXPECT_EQ(Durable("Sfx"), 1);
  EXPECT_EQ(Durable("Music"), 1);
  EXPECT_EQ(Lit(s->QualityImage, on), 2);
  EXPECT_EQ(Lit(s->sfxImage, on), 0);
  EXPECT_EQ(Lit(s->musicImage, on), 0);
  EXPECT_TRUE(s->_ac->isPlaying()) << "opening the screen clicks";
}

TEST_F(SettingsManagerTest, AtLaunchTheStoredChoicesApplyWithoutTheScreen) {
  struct Case {
    bool stored;
    int quality, sfx, music;
    int qualityApplied;
    float sfxDb, musicDb;
  };
  for (const Case c : {Case{false, 0, 0, 0, 0, 0.0f, 0.0f},  // nothing stored: the suggestion, sound on
                       Case{true, 1, 0, 1, 1, -80.0f, 0.0f}, Case{true, 2, 1, 0, 2, 0.0f, -80.0f},
                       Case{true, 3, 1, 1, 3, 0.0f, 0.0f}}) {  // no shadows
    Fresh();
    // 5 dB is neither on nor off, so a result of 0 or -80 proves that ApplyStored wrote the
    // parameter.
    mixer->SetFloat("SfxVolume", 5.0f);
    mixer->SetFloat("MusicVolume", 5.0f);
    if (c.stored) {
      PreferenceStore::WriteInt("Quality", c.quality);
      PreferenceStore::WriteInt("Sfx", c.sfx);
      PreferenceStore::WriteInt("Music", c.music);
    }
    SettingsManager::ApplyStored(*mixer);
    // The suggestion comes after the stored choice and must not replace it: with 3 stored the
    // level stays 3, and with nothing stored it becomes 0.
    QualitySettings::Of(platform::World::Current()).Suggest(0);  // the renderer starts after
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.qualityApplied) << c.quality;
    EXPECT_FLOAT_EQ(Db("SfxVolume"), c.sfxDb) << c.sfx;
    EXPECT_FLOAT_EQ(Db("MusicVolume"), c.musicDb) << c.music;
    EXPECT_EQ(PreferenceStore::HasKey("Quality"), c.stored) << "nothing is written at launch";
  }
}

TEST_F(SettingsManagerTest, ALevelSuggestedForTheMachineAppliesOnlyWithoutAStoredChoice) {
  QualitySettings::Of(platform::World::Current()).Suggest(0);  // what a software rasteriser asks
  Make(true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // Opening the screen stores the level in effect, here the suggested 0 and not the usual default
  // of 2.
  EXPECT_EQ(Durable("Quality"), 0);
  // From here a stored value competes with the suggestion of 0, which is still in place.
  PreferenceStore::WriteInt("Quality", 2);
  Make(true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "the player's choice wins";
}

TEST_F(SettingsManagerTest, StoredChoicesApplyWhenTheScreenOpens) {
  struct Case {
    int sfx, music, quality;
    float sfxDb, musicDb;
    int qualityApplied;
  };
  const Case cases[] = {
      {0, 1, 0, -80.0f, 0.0f, 0},    {1, 0, 1, 0.0f, -80.0f, 1},
      {2, -3, 2, 0.0f, 0.0f, 2},      // anything but 0 is on
      {1, 1, 3, 0.0f, 0.0f, 3},       // no shadows
      {0, 0, 9, -80.0f, -80.0f, 2},   // a level the build lacks: High above them
      {0, 0, -4, -80.0f, -80.0f, 0},  // and Low below them
  };
  // The rows share one world. That works because each one overwrites all three keys and opens a
  // new screen, which `s` then points to.
  for (const Case& c : cases) {
    PreferenceStore::WriteInt("Sfx", c.sfx);
    PreferenceStore::WriteInt("Music", c.music);
    PreferenceStore::WriteInt("Quality", c.quality);
    Make(true);
    EXPECT_FLOAT_EQ(Db("SfxVolume"), c.sfxDb) << c.sfx;
    EXPECT_FLOAT_EQ(Db("MusicVolume"), c.musicDb) << c.music;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.qualityApplied) << c.quality;
    EXPECT_EQ(Lit(s->QualityImage, on), c.qualityApplied) << c.quality;
    EXPECT_EQ(Lit(s->sfxImage, on), c.sfxDb == 0.0f ? 0 : 1);
    // Start-up also writes back the value it settled on: a stored 9 becomes 2, and a sound value
    // of 2 becomes 1 below.
    EXPECT_EQ(PreferenceStore::ReadInt("Quality"), c.qualityApplied);
    EXPECT_EQ(PreferenceStore::ReadInt("Sfx"), c.sfxDb == 0.0f ? 1 : 0);
  }
}

TEST_F(SettingsManagerTest, TogglesTurnOnAnythingButOne) {
  struct Case {
    const char* key;
    int stored;  // kNoKey: never stored
    bool on;
  };
  // Doubles as the fallback that Durable returns, so a toggle that stored nothing would also fail
  // the check on the store.
  constexpr int kNoKey = -99;
  // Only a stored 1 counts as on for the toggle, so 2 or 5 leads to on, although the screen's
  // start-up already treats those as on. A missing key behaves like 1, so the first toggle
  // switches off.
  const Case cases[] = {{"Sfx", 0, true},       {"Sfx", 1, false},       {"Sfx", 2, true},
                        {"Sfx", kNoKey, false}, {"Music", 0, true},      {"Music", 1, false},
                        {"Music", 5, true},     {"Music", kNoKey, false}};
  for (const Case& c : cases) {
    Fresh();
    Make(false);  // the toggle alone, without the screen's own start-up
    if (c.stored != kNoKey) PreferenceStore::WriteInt(c.key, c.stored);
    cranked::test::LogCapture logged;
    // A reference into the capture, so `logged` must live until the lines have been searched, even
    // after Stop.
    const std::vector<std::string>& lines = logged.lines();
    const bool sfx = std::string(c.key) == "Sfx";
    sfx ? s->SwithcSFX() : s->SwithcMusic();
    logged.Stop();
    EXPECT_EQ(Durable(c.key), c.on ? 1 : 0) << c.key << " " << c.stored;
    EXPECT_FLOAT_EQ(Db(sfx ? "SfxVolume" : "MusicVolume"), c.on ? 0.0f : -80.0f) << c.key << " " << c.stored;
    EXPECT_EQ(Lit(sfx ? s->sfxImage : s->musicImage, on), c.on ? 0 : 1);
    const std::string line = std::string(sfx ? "SFX: " : "Music: ") + (c.on ? "True" : "False");
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(SettingsManagerTest, TogglingTwiceRestoresAndStoresEachTime) {
  Make(true);
  std::vector<int> sfx, music;
  // Opening the screen stored 1 for both, so the first pass stores 0 and the second 1. Reading the
  // file after each toggle shows that no write waits for the screen to close.
  for (int i = 0; i < 2; ++i) {
    s->SwithcSFX();
    sfx.push_back(Durable("Sfx"));
    s->SwithcMusic();
    music.push_back(Durable("Music"));
  }
  EXPECT_EQ(sfx, (std::vector<int>{0, 1}));
  EXPECT_EQ(music, (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(Db("SfxVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0.0f);
}

TEST_F(SettingsManagerTest, SwitchesSilenceEverySourceOfTheirGroup) {
  Make(true);
  auto& fx = GameObject::Create("fx").AddComponent<AudioSource>();
  auto& tune = GameObject::Create("tune").AddComponent<AudioSource>();
  fx.SetOutputAudioMixerGroup(&mixer->effects());
  tune.SetOutputAudioMixerGroup(&mixer->music());
  s->SetSFX(false);
  // -80 dB as a plain gain would be 0.0001, which this comparison would reject, so a switched-off
  // group has to be exactly silent.
  EXPECT_FLOAT_EQ(fx.effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(tune.effectiveVolume(), 1.0f);
  s->SetMusic(false);
  EXPECT_FLOAT_EQ(tune.effectiveVolume(), 0.0f);
  s->SetSFX(true);
  EXPECT_FLOAT_EQ(fx.effectiveVolume(), 1.0f);
}

TEST_F(SettingsManagerTest, QualityButtonsSetTheLevelAndLightTheirButton) {
  Make(true);
  // Ends by going back to 1, so a lower level must also replace a higher one and the button lit
  // before must go dark.
  for (int q : {0, 1, 2, 1}) {
    s->SetQuality(q);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), q);
    EXPECT_EQ(Lit(s->QualityImage, on), q);
    EXPECT_EQ(Durable("Quality"), q);
  }
}

TEST_F(SettingsManagerTest, VolumeSlidersScaleTheirGroupsAndTheSwitchesStillMuteOnTop) {
  Make(true);
  auto source = [&](const char* name, AudioMixerGroup& group) -> AudioSource& {
    auto& a = GameObject::Create(name).AddComponent<AudioSource>();
    a.SetOutputAudioMixerGroup(&group);
    return a;
  };
  AudioSource& tune = source("tune", mixer->music());
  AudioSource& fx = source("fx", mixer->effects());
  AudioSource& voice = source("voice", mixer->voices());
  struct Case {
    SettingsManager::Volume which;
    float level;
    float tune, fx, voice;  // effective volumes after it
  };
  using V = SettingsManager::Volume;
  // The rows build on each other, as no slider is reset between them. At the master row the levels
  // 0.5, 0.25 and 0.8 are each halved to 0.25, 0.125 and 0.4.
  const Case cases[] = {
      {V::Music, 0.5f, 0.5f, 1.0f, 1.0f},      // each slider its own sounds
      {V::Effects, 0.25f, 0.5f, 0.25f, 1.0f},  // voices keep their own level
      {V::Voices, 0.8f, 0.5f, 0.25f, 0.8f},
      {V::Master, 0.5f, 0.25f, 0.125f, 0.4f},  // master scales everything
      {V::Voices, 3.0f, 0.25f, 0.125f, 0.5f},  // kept within [0, 1]
  };
  for (const Case& c : cases) {
    s->SetVolume(c.which, c.level);
    EXPECT_NEAR(tune.effectiveVolume(), c.tune, 1e-5f);
    EXPECT_NEAR(fx.effectiveVolume(), c.fx, 1e-5f);
    EXPECT_NEAR(voice.effectiveVolume(), c.voice, 1e-5f);
  }
  // The level is limited before it is stored: the slider was given 3.0 and the file holds 1.0,
  // which the master at 0.5 turns into the 0.5 heard.
  EXPECT_FLOAT_EQ(PreferenceFile(*dir / PreferenceFile::kFileName).ReadFloat("VolumeVoices", -1.0f), 1.0f);
  // The sound switch mutes effects and voices whatever the sliders say, and keeps the levels.
  s->SetSFX(false);
  EXPECT_FLOAT_EQ(fx.effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(voice.effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(Db("SfxVolume"), SettingsManager::kOffDb);
  s->SetSFX(true);
  // The effects level of 0.25 outlived the mute, and with the master at 0.5 it gives 0.125 again.
  EXPECT_NEAR(fx.effectiveVolume(), 0.125f, 1e-5f);
}

TEST_F(SettingsManagerTest, StoredVolumesApplyAtLaunchAndBadOnesAreMendedWithOneWarning) {
  struct Case {
    float stored;
    float applied;
    bool warns;
  };
  // Values outside the range go to the nearer end, 1.7 to 1 and -2 to 0. NaN has no nearer end and
  // becomes full volume.
  const Case cases[] = {{0.3f, 0.3f, false}, {1.0f, 1.0f, false}, {0.0f, 0.0f, false},
                        {1.7f, 1.0f, true},  {-2.0f, 0.0f, true}, {std::nanf(""), 1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Fresh();
    PreferenceStore::WriteFloat("VolumeMusic", c.stored);
    // Counts warnings only, so other log lines cannot disturb the totals. It stays open across
    // both ApplyStored calls.
    cranked::test::LogCapture log(cranked::test::LogCapture::Only::Warnings);
    SettingsManager::ApplyStored(*mixer);
    EXPECT_FLOAT_EQ(mixer->music().level(), c.applied);
    EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_TRUE(log.Contains("VolumeMusic"));
    }
    EXPECT_FLOAT_EQ(PreferenceStore::ReadFloat("VolumeMusic", -1.0f), c.applied);  // mended in the store
    // The first call replaced the bad value in the store, so the second finds a good one and the
    // total stays at one.
    SettingsManager::ApplyStored(*mixer);
    EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u);  // once
    EXPECT_FLOAT_EQ(mixer->master().level(), 1.0f);    // nothing stored: full
  }
}
