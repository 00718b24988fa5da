#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/system/AtomicFile.h"
#include "race/GhostLibrary.h"
#include "race/GhostRide.h"
#include "support/TempDir.h"

namespace cranked {
namespace {

namespace fs = std::filesystem;

// A small ride of `track`: `n` samples 1/15 s apart along a line, two splits.
GhostRide MakeRide(const std::string& track, float totalTime, int n = 30) {
  GhostRide r;
  r.gameVersion = "0.1.0";
  r.track = track;
  r.bicycle = 2;
  r.rider = 1;
  r.skin = 3;
  r.totalTime = totalTime;
  r.splits = {totalTime * 0.3f, totalTime * 0.7f};
  r.events = {{GhostRide::EventKind::Checkpoint, r.splits[0]},
              {GhostRide::EventKind::Checkpoint, r.splits[1]},
              {GhostRide::EventKind::Finish, totalTime}};
  for (int i = 0; i < n; ++i) {
    GhostRide::Sample& s = r.samples.emplace_back();
    s.time = totalTime * static_cast<float>(i) / static_cast<float>(n - 1);
    s.position[2] = 3.0f * s.time;
    s.rotation = GhostRide::PackRotation(platform::rot(0.0f, 10.0f * static_cast<float>(i), 0.0f));
    s.controls = GhostRide::kForward;
  }
  return r;
}

void Put(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Writes the CRC-32 of everything before the last four bytes into them (a forged file that
// passes the checksum, so the reader's counts are what is tested).
void Reseal(std::vector<std::uint8_t>& b) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i + 4 < b.size(); ++i) {
    c ^= b[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k)
    b[b.size() - 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(c >> (8 * k));
}
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}
int CorruptFiles(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
  return n;
}

TEST(GhostFile, ARideSurvivesTheFileAndRotationsPackClosely) {
  GhostRide r = MakeRide("career:4", 41.25f);
  r.samples[3].state = GhostRide::kCut | GhostRide::kFallen;
  r.samples[3].steer = -127;
  r.samples[3].crank = 40000;
  r.samples[3].placed[GhostRide::RearWheel] =
      GhostRide::PackPose({0.1f, -0.25f, -0.52f}, platform::rot(90, 0, 0));
  GhostRide back;
  std::string error;
  ASSERT_TRUE(GhostRide::Decode(r.Encode(), "career:4", back, error)) << error;
  EXPECT_EQ(back.gameVersion, "0.1.0");
  EXPECT_EQ(back.track, "career:4");
  EXPECT_EQ(back.bicycle, 2);
  EXPECT_EQ(back.rider, 1);
  EXPECT_EQ(back.skin, 3);
  EXPECT_EQ(back.totalTime, 41.25f);
  EXPECT_EQ(back.splits, r.splits);
  ASSERT_EQ(back.events.size(), 3u);
  EXPECT_EQ(back.events[2].kind, GhostRide::EventKind::Finish);
  ASSERT_EQ(back.samples.size(), r.samples.size());
  EXPECT_EQ(back.samples[3].state, r.samples[3].state);
  EXPECT_EQ(back.samples[3].steer, -127);
  EXPECT_EQ(back.samples[3].crank, 40000);
  EXPECT_EQ(back.samples[3].placed[GhostRide::RearWheel].position[2], -520);
  EXPECT_EQ(back.samples[29].position[2], r.samples[29].position[2]);
  EXPECT_EQ(r.Encode().size(),
            8u + 4 + 2 + 5 + 2 + 8 + 12 + 4 + 4 + 8 + 4 + 15 + 8 + 30 * GhostRide::kSampleBytes + 4);

  // Angles between the packed and the original rotation, in degrees.
  const platform::Quaternion turns[] = {
      platform::kIdentityRotation, platform::rot(0, 180, 0),
      platform::rot(90, 0, 0),     platform::rot(-30, 75, 170),
      platform::rot(0, 0, -89.9f), platform::Quaternion(-0.5f, 0.5f, -0.5f, 0.5f)};
  for (const platform::Quaternion& q : turns) {
    const auto angle = [&](platform::Quaternion p) {
      return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(p, q)))));
    };
    EXPECT_LT(angle(GhostRide::UnpackRotation(GhostRide::PackRotation(q))), 0.2f);
    std::uint8_t b[3];
    GhostRide::PackRotation24(q, b);
    EXPECT_LT(angle(GhostRide::UnpackRotation24(b)), 2.0f);
  }
}

// Every way a ghost file can be unusable: the reader refuses it without crashing, the
// library sets it aside as "<name>.corrupt-<timestamp>" with one warning and the ride has no
// ghost.
TEST(GhostFile, ADamagedTruncatedNewerOrForeignFileIsSetAsideWithOneWarning) {
  const std::vector<std::uint8_t> good = MakeRide("career:1", 30.0f).Encode();
  // Offsets into the header of the good file: version at 8, the sample count 4 bytes
  // before the samples.
  const std::size_t samplesAt = good.size() - 4 - 30 * GhostRide::kSampleBytes;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* why;  // a word of the warning
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "empty"});
  {
    auto b = good;
    b[0] = 'X';
    cases.push_back({"wrong magic", b, "magic"});
  }
  {
    auto b = good;
    PutU32(b, 8, GhostRide::kFormatVersion + 1);
    Reseal(b);
    cases.push_back({"newer version", b, "newer"});
  }
  for (std::size_t cut :
       {std::size_t{4}, std::size_t{11}, std::size_t{20}, samplesAt - 2, samplesAt + 100, good.size() - 1}) {
    cases.push_back({"truncated",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)),
                     ""});
  }
  {
    auto b = good;
    b[samplesAt + 40] ^= 0x5A;
    cases.push_back({"checksum mismatch", b, "checksum"});
  }
  {
    auto b = good;
    PutU32(b, samplesAt - 4, 0xFFFFFFF0u);  // far more samples than the file holds
    Reseal(b);
    cases.push_back({"sample count larger than the file", b, "sample count"});
  }
  {
    auto b = good;
    PutU32(b, samplesAt - 4, 31);
    Reseal(b);
    cases.push_back({"one sample more than the file", b, "sample count"});
  }
  cases.push_back({"another track", MakeRide("career:2", 30.0f).Encode(), "career:2"});
  {
    auto b = good;
    const std::size_t splitsAt = 8 + 4 + 2 + 5 + 2 + 8 + 12 + 4;
    PutU32(b, splitsAt, 0x7FFFFFFFu);
    Reseal(b);
    cases.push_back({"split count larger than the file", b, "split"});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GhostRide out;
    std::string error;
    EXPECT_FALSE(GhostRide::Decode(c.bytes, "career:1", out, error));
    EXPECT_FALSE(error.empty());

    const test::TempDir tmp("table");
    const fs::path& dir = tmp.path();
    GhostLibrary library(dir);
    Put(library.PathOf("career:1"), c.bytes);
    std::vector<std::string> warnings;
    const int id = platform::Log::AddListener([&](platform::Log::Level level, std::string_view line) {
      if (level == platform::Log::Level::Warning) warnings.emplace_back(line);
    });
    EXPECT_FALSE(library.Load("career:1").has_value());
    platform::Log::RemoveListener(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
    EXPECT_FALSE(fs::exists(library.PathOf("career:1")));
    EXPECT_EQ(CorruptFiles(dir), 1);
    // The next ride starts clean: no file, no warning.
    EXPECT_FALSE(library.Load("career:1").has_value());
  }
}

TEST(GhostFile, AFileAboveTheCapIsRefusedUnread) {
  const test::TempDir tmp("cap");
  const fs::path& dir = tmp.path();
  GhostLibrary library(dir);
  std::vector<std::uint8_t> huge = MakeRide("stunt", 10.0f).Encode();
  huge.resize(GhostRide::kMaxFileBytes + 10, 0);
  Put(library.PathOf("stunt"), huge);
  EXPECT_FALSE(library.Load("stunt").has_value());
  EXPECT_EQ(CorruptFiles(dir), 1);
}

TEST(GhostFile, OnlyAFasterRideReplacesTheGhostAndAFailedWriteKeepsTheOld) {
  const test::TempDir tmp("offer");
  const fs::path& dir = tmp.path();
  GhostLibrary library(dir);
  EXPECT_TRUE(library.Offer(MakeRide("career:1", 40.0f)));     // the first finish
  EXPECT_FALSE(library.Offer(MakeRide("career:1", 40.5f)));    // slower
  EXPECT_FALSE(library.Offer(MakeRide("career:1", 40.0f)));    // as fast
  EXPECT_FALSE(library.Offer(MakeRide("career:1", 40.004f)));  // as fast to the hundredth
  EXPECT_TRUE(library.Offer(MakeRide("career:1", 39.9f)));     // faster
  ASSERT_TRUE(library.Load("career:1").has_value());
  EXPECT_EQ(library.Load("career:1")->totalTime, 39.9f);
  EXPECT_EQ(library.Load("career:3"), std::nullopt);

  // A folder that cannot be written: one warning, the old ghost stays, nothing thrown.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const bool writable = ::access(dir.c_str(), W_OK) == 0;  // root writes anyway
  if (!writable) {
    int warnings = 0;
    const int id = platform::Log::AddListener([&](platform::Log::Level level, std::string_view) {
      if (level == platform::Log::Level::Warning) ++warnings;
    });
    EXPECT_FALSE(library.Offer(MakeRide("career:1", 30.0f)));
    platform::Log::RemoveListener(id);
    EXPECT_EQ(warnings, 1);
  }
  fs::permissions(dir, fs::perms::owner_all);
  if (!writable) {
    EXPECT_EQ(library.Load("career:1")->totalTime, 39.9f);
  }
  // A file standing where the folder should be: the write fails the same way.
  const fs::path blocked = dir / "blocked";
  std::ofstream(blocked) << "x";
  GhostLibrary nowhere(blocked / "ghosts");
  EXPECT_FALSE(nowhere.Save(MakeRide("career:1", 30.0f)));
}

// A writer killed at random moments while it replaces the ghost over and over: whatever
// is on disk afterwards is one whole ghost.
TEST(GhostFile, AKillDuringTheWriteLeavesAReadableGhost) {
  const test::TempDir tmp("kill");
  const fs::path& dir = tmp.path();
  GhostLibrary library(dir);
  ASSERT_TRUE(library.Save(MakeRide("stunt", 100.0f, 3000)));
  for (int round = 0; round < 4; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GhostLibrary writer(dir);
      for (int i = 0;; ++i) writer.Save(MakeRide("stunt", 100.0f - static_cast<float>(i % 50), 3000));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto ghost = library.Load("stunt");
    ASSERT_TRUE(ghost.has_value()) << "round " << round;
    EXPECT_EQ(ghost->samples.size(), 3000u);
    EXPECT_EQ(CorruptFiles(dir), 0);
  }
}

}  // namespace
}  // namespace cranked
