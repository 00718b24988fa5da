// Sound really reaches a device: OpenAL Soft's wave-file backend records what the game
// plays. OpenAL reads its driver list and configuration once per process, so the playing
// happens in a child process (gtest re-executes this program for it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioManager.h"
#include "content/scenes/AudioManagerBuilder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;

// Plays "Click" through the game's audio manager on the default device, in real time.
[[noreturn]] void PlayClickAndExit() {
  int code = 0;
  {
    platform::World world(platform::WorldOptions{1, /*headless=*/false});
    if (platform::AudioSystem::Of(world).silent()) code = 2;
    cranked::BuildAudioManager();
    world.Frame(1.0f / 60.0f);  // Start makes the sources
    cranked::AudioManager::instance->PlaySound("Click");
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      world.Frame(1.0f / 60.0f);
    }
  }                  // the device closes here, which completes the file
  std::_Exit(code);  // skip exit-time leak checks of the sound library's own allocations
}

// The 16-bit samples of a WAV file's data chunk.
std::vector<std::int16_t> ReadWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF") return samples;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    const std::string id(bytes.data() + at, 4);
    at += 8;
    if (id == "data") {
      const std::size_t n = std::min<std::size_t>(size, bytes.size() - at) / 2;
      samples.resize(n);
      std::memcpy(samples.data(), bytes.data() + at, n * 2);
      break;
    }
    at += size + (size & 1);
  }
  return samples;
}

struct EnvGuard {
  std::string name;
  std::string old;
  bool had;
  EnvGuard(std::string n, const std::string& value) : name(std::move(n)) {
    const char* o = std::getenv(name.c_str());
    had = o != nullptr;
    if (had) old = o;
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~EnvGuard() {
    if (had) {
      setenv(name.c_str(), old.c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
};

}  // namespace

TEST(WaveOutputTest, PlayingClickWritesAudibleSamples) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // fork and exec: a fresh OpenAL
  // The child re-runs this test up to the EXPECT_EXIT; it inherits the folder chosen here.
  if (!std::getenv("CRANKED_WAVE_DIR")) {
    setenv("CRANKED_WAVE_DIR",
           (fs::temp_directory_path() / ("cranked-wave-" + std::to_string(getpid()))).c_str(), 1);
  }
  const fs::path dir = std::getenv("CRANKED_WAVE_DIR");
  const fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf";
  fs::create_directories(dir);
  std::ofstream(conf)
      << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
      << "[wave]\nfile = " << wav.string() << "\n";
  {
    EnvGuard drivers("ALSOFT_DRIVERS", "wave");
    EnvGuard config("ALSOFT_CONF", conf.string());
    EXPECT_EXIT(PlayClickAndExit(), ::testing::ExitedWithCode(0), "");
  }
  const std::vector<std::int16_t> s = ReadWav(wav);
  int peak = 0;
  for (std::int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
  fs::remove_all(dir);
  unsetenv("CRANKED_WAVE_DIR");
  EXPECT_GT(s.size(), 44100u / 10) << "at least a tenth of a second was recorded";
  EXPECT_GT(peak, 1000) << "the click is audible";
}
