#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cranked {

// Every sound of the game, synthesised in code: no sound file ships with the game. Clips
// are mono float PCM at kSampleRate, peak-normalised below full scale, and the same bytes
// on every run. Each is made on first request (thread-safe) and kept; SynthesiseAll makes
// the rest in parallel. A window's start makes them in the background instead (Prefetch):
// nothing then waits for a sound, each arrives when it is made.
//
// Music loops ("MainMenu", "GamePlay", "GamePlay1", "GameWinPanel") and the bicycle's
// "Pedalling", "Freewheel" and "Wind" loops are rendered circularly: whatever rings past the end
// continues at the start, so they join without a click when looped.
class SoundBank {
 public:
  static constexpr int kSampleRate = 32000;

  SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // The process-wide bank the scenes use.
  static SoundBank& Shared();

  // The clip of that name, synthesised now if needed; nullptr and one warning naming the
  // sound for a name the bank does not know. Once Prefetch has started, a clip is never waited
  // for: it comes at once as an AudioClip::Later, filled when it is made (or already).
  platform::AudioClipRef Clip(std::string_view name);
  // Makes every clip not made yet, in parallel; with a cache folder set, reads them from its
  // file for this version of the synthesis code instead, or writes that file once made.
  // Once every clip is made, later calls (each scene's services ask) return at once.
  void SynthesiseAll();
  // Starts making the bank on a thread of its own, so a start reads the cache (or synthesises)
  // while it does other work, and from then on Clip never waits (see there). It synthesises
  // in the order of Names() (the menu's sounds first) on the cores the game thread leaves,
  // at a lower priority, so on one core the game's frames still come first; then writes the
  // cache. The next SynthesiseAll waits for it and rethrows what it threw. Set the cache
  // folder first, and not with lengths only; then only Clip and the waits may touch the bank.
  void Prefetch();
  // True once Prefetch has been called: clips arrive as they are made.
  bool arrivesLater() const { return background_; }
  // Waits for a Prefetch still running, keeping what it made or threw for SynthesiseAll. A
  // windowed run waits here as it ends, so a short one still keeps the cache and no thread
  // reads the bank while the process's statics go.
  void WaitForPrefetch();
  // The folder the synthesised bank is kept in between runs (empty: none, the default).
  void UseCache(std::filesystem::path folder);
  // For a run that never plays a sound (no audio device): clips are made with their names,
  // layouts and lengths but no samples, from the cache file's index when it has one (they
  // are synthesised as ever when not), so every source keeps the time it keeps with the real
  // sounds. Turned off again, clips made so are made anew. Call between runs, not while
  // clips are being made.
  void UseLengthsOnly(bool on);
  // The cache file's name for this build's synthesis code, e.g. "sounds-3f9c0a12d4e5b6a7.bin".
  static std::string CacheFileName();

  // Every name, in a stable order.
  static const std::vector<std::string>& Names();
  // True for the names that are meant to loop.
  static bool Loops(std::string_view name);
  // Voice lists: rider cries, and the two pools of the audio manager.
  static const std::vector<std::string>& HurtCries(bool female);
  static const std::vector<std::string>& CelebrationCries(bool female);
  static const std::vector<std::string>& SitLines();
  static const std::vector<std::string>& BoostLines();

 private:
  struct Entry {
    explicit Entry(const std::string& name) : later(platform::AudioClip::Later(name)) {}
    std::once_flag once;
    platform::AudioClipRef clip;  // set once, within `once`
    // What Clip hands out once Prefetch has started, made or not (so every holder of a sound
    // shares one clip, and the device one buffer of it); filled with `clip` when it is made.
    std::shared_ptr<platform::AudioClip> later;
  };
  // The cache's index as clips without samples, read once when first wanted (empty: none).
  struct Index {
    std::once_flag once;
    std::vector<platform::AudioClipRef> clips;
  };
  // The clip of Names()[i] from the cache's index, or nullptr.
  platform::AudioClipRef FromIndex(std::size_t i);
  // Names()[i]'s clip, made now if it is not yet (on any thread; once).
  platform::AudioClipRef Make(std::size_t i);
  // Within an entry's `once`: keeps `clip` as the entry's and fills what was handed out.
  static void Keep(Entry& e, platform::AudioClipRef clip);
  void ResetEntries();
  // Reads the cache or synthesises every entry not made yet, then writes the cache. In the
  // background: on the spare cores, at a lower priority.
  void MakeAll(bool background);

  std::vector<std::unique_ptr<Entry>> entries_;  // parallel to Names()
  bool allMade_ = false;                         // SynthesiseAll has made every entry
  std::filesystem::path cacheFolder_;
  bool lengthsOnly_ = false;
  bool background_ = false;  // set by Prefetch before its thread starts
  std::unique_ptr<Index> index_ = std::make_unique<Index>();
  // Prefetch's SynthesiseAll, until waited for. Last, so a bank dropped while it runs (a start
  // that stops early) waits for it in this member's destructor before the members it reads go.
  std::future<void> prefetch_;
};

}  // namespace cranked
