#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/synth/SoundBank.h"
#include "content/synth/SoundBankCache.h"
#include "support/TempDir.h"

namespace cranked {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bank made with a cache folder writes the cache; the next bank reads it back, clip for
// clip the same samples as synthesis makes.
TEST(SoundBankCache, ASecondStartReadsTheSameSoundsBack) {
  const test::TempDir dir;
  SoundBank first;
  first.UseCache(dir.path());
  first.SynthesiseAll();
  const std::filesystem::path file = dir / SoundBank::CacheFileName();
  ASSERT_TRUE(std::filesystem::exists(file));

  const auto loaded = SoundBankCache::Load(file, SoundBank::Names());
  ASSERT_TRUE(loaded.has_value());
  for (std::size_t i = 0; i < SoundBank::Names().size(); ++i) {
    const platform::AudioClipRef made = first.Clip(SoundBank::Names()[i]);
    EXPECT_EQ((*loaded)[i]->name(), made->name());
    EXPECT_EQ((*loaded)[i]->frequency(), made->frequency());
    EXPECT_EQ((*loaded)[i]->floatData(), made->floatData()) << made->name();
  }
  SoundBank second;
  second.UseCache(dir.path());
  second.SynthesiseAll();
  EXPECT_EQ(second.Clip("MainMenu")->floatData(), first.Clip("MainMenu")->floatData());

  // The index alone gives every clip its layout and length, and no samples.
  const auto lengths = SoundBankCache::LoadLengths(file, SoundBank::Names());
  ASSERT_TRUE(lengths.has_value());
  for (std::size_t i = 0; i < SoundBank::Names().size(); ++i) {
    const platform::AudioClipRef made = first.Clip(SoundBank::Names()[i]);
    const platform::AudioClipRef& only = (*lengths)[i];
    EXPECT_EQ(only->name(), made->name());
    EXPECT_EQ(only->channels(), made->channels());
    EXPECT_EQ(only->frequency(), made->frequency());
    EXPECT_EQ(only->samples(), made->samples()) << made->name();
    EXPECT_TRUE(only->floatData().empty()) << made->name();
  }
}

// Every scene's services ask for the whole bank; once it is made, asking again reads and
// writes nothing (the cache file, gone meanwhile, is not made again) and keeps the clips.
TEST(SoundBankCache, AskingForTheWholeBankAgainDoesNothing) {
  const test::TempDir dir;
  SoundBank bank;
  bank.UseCache(dir.path());
  bank.SynthesiseAll();
  const std::filesystem::path file = dir / SoundBank::CacheFileName();
  ASSERT_TRUE(std::filesystem::exists(file));
  const platform::AudioClipRef music = bank.Clip("MainMenu");
  std::filesystem::remove(file);
  bank.SynthesiseAll();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(bank.Clip("MainMenu"), music);
}

// A run with no audio device takes its clips' lengths from the cache's index; with no cache
// it synthesises as ever; and a run that plays sound again gets the samples back.
TEST(SoundBankCache, ARunThatHearsNothingReadsOnlyTheLengths) {
  const test::TempDir dir;
  SoundBank bank;
  bank.UseCache(dir.path());
  bank.UseLengthsOnly(true);
  bank.SynthesiseAll();  // no cache yet: made in full, and kept
  EXPECT_FALSE(bank.Clip("MainMenu")->floatData().empty());
  ASSERT_TRUE(std::filesystem::exists(dir / SoundBank::CacheFileName()));

  SoundBank silent;
  silent.UseCache(dir.path());
  silent.UseLengthsOnly(true);
  silent.SynthesiseAll();
  for (const std::string& name : SoundBank::Names()) {
    EXPECT_TRUE(silent.Clip(name)->floatData().empty()) << name;
    EXPECT_EQ(silent.Clip(name)->samples(), bank.Clip(name)->samples()) << name;
  }
  SoundBank asked;  // a clip asked for by name, before or without SynthesiseAll
  asked.UseCache(dir.path());
  asked.UseLengthsOnly(true);
  EXPECT_TRUE(asked.Clip("Pedalling")->floatData().empty());
  EXPECT_EQ(asked.Clip("Pedalling")->length(), bank.Clip("Pedalling")->length());

  silent.UseLengthsOnly(false);
  silent.SynthesiseAll();
  EXPECT_EQ(silent.Clip("MainMenu")->floatData(), bank.Clip("MainMenu")->floatData());
}

// A damaged, truncated, foreign or hostile file is never used (the game synthesises instead).
// A start that stops early (a bad input script, a broken data file) drops the bank while its
// prefetch still reads the cache on its own thread: the drop waits for that thread before
// anything it reads goes.
TEST(SoundBankCache, ABankDroppedWhileItPrefetchesWaitsForItsThread) {
  const test::TempDir dir;
  {
    SoundBank first;
    first.UseCache(dir.path());
    first.SynthesiseAll();
  }
  for (int run = 0; run < 20; ++run) {
    SoundBank bank;
    bank.UseCache(dir.path());
    bank.Prefetch();
  }
  SoundBank after;  // and the file the dropped banks were reading is whole
  after.UseCache(dir.path());
  after.Prefetch();
  after.SynthesiseAll();
  EXPECT_NE(after.Clip("MainMenu"), nullptr);
}

TEST(SoundBankCache, ABadFileIsNotThere) {
  const test::TempDir dir;
  SoundBank bank;
  bank.UseCache(dir.path());
  bank.SynthesiseAll();
  const std::string good = ReadAll(dir / SoundBank::CacheFileName());
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    bool lengthsStand = false;  // the index is whole, so the lengths alone may be read
  };
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"magic only", [](std::string s) { return s.substr(0, 8); }},
      {"truncated in a clip", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"last byte gone", [](std::string s) { return s.substr(0, s.size() - 1); }},
      {"a sample flipped",
       [](std::string s) {
         s[s.size() / 2] ^= 0x10;
         return s;
       },
       true},
      {"a length changed",
       [](std::string s) {
         s[8 + 4 + 2 + SoundBank::Names()[0].size() + 8] ^= 0x01;  // the first clip's frame count
         return s;
       }},
      {"wrong magic",
       [](std::string s) {
         s[0] = 'X';
         return s;
       }},
      {"one byte more", [](std::string s) { return s + "x"; }},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir.Write("damaged.bin", c.damage(good));
    EXPECT_FALSE(SoundBankCache::Load(file, SoundBank::Names()).has_value()) << c.what;
    EXPECT_EQ(SoundBankCache::LoadLengths(file, SoundBank::Names()).has_value(), c.lengthsStand) << c.what;
  }
  // Another bank's sounds: the names must match, in order.
  std::vector<std::string> other = SoundBank::Names();
  std::swap(other.front(), other.back());
  EXPECT_FALSE(SoundBankCache::Load(dir / SoundBank::CacheFileName(), other).has_value());
  EXPECT_FALSE(SoundBankCache::LoadLengths(dir / SoundBank::CacheFileName(), other).has_value());
  EXPECT_FALSE(SoundBankCache::Load(dir / "missing.bin", SoundBank::Names()).has_value());
  EXPECT_FALSE(SoundBankCache::LoadLengths(dir / "missing.bin", SoundBank::Names()).has_value());
}

}  // namespace
}  // namespace cranked
