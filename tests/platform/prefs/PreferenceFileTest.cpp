#include "platform/prefs/PreferenceFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class PrefsDir : public testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("cranked-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    path_ = dir_ / PreferenceFile::kFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        out.push_back(e.path());
      }
    }
    return out;
  }

  fs::path dir_, path_;
};

// Collects warning lines while alive.
class Warnings : public cranked::test::LogCapture {
 public:
  Warnings() : LogCapture(Only::Warnings) {}
};

const std::vector<std::string>& OddKeys() {
  static const std::vector<std::string> keys = {
      "plain",          "Plain",        "with space",  "semi;colon",  "it's",
      "\"quoted\"",     "'); DROP TABLE prefs; --",    "ключ",        "日本語",
      "",               std::string("nul\0inside", 10), "%s%n",        "back\\slash\n",
  };
  return keys;
}

TEST_F(PrefsDir, OddKeysAndValuesRoundTripThroughTheFile) {
  {
    PreferenceFile prefs(path_);
    ASSERT_TRUE(prefs.persistent());
    for (std::size_t i = 0; i < OddKeys().size(); ++i) {
      const std::string& k = OddKeys()[i];
      prefs.WriteInt("i" + k, static_cast<int>(i) - 5);
      prefs.WriteFloat("f" + k, static_cast<float>(i) + 0.1f);
      prefs.WriteString("s" + k, k + "|value");
    }
    prefs.WriteInt("limits-lo", std::numeric_limits<std::int32_t>::min());
    prefs.WriteInt("limits-hi", std::numeric_limits<std::int32_t>::max());
    prefs.WriteFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.WriteFloat("inf", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.ReadString("s" + OddKeys()[0]), OddKeys()[0] + "|value");  // visible at once
    EXPECT_EQ(prefs.pendingWrites(), 3 * OddKeys().size() + 4);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(prefs.pendingWrites(), 0u);
  }
  PreferenceFile reopened(path_);
  for (std::size_t i = 0; i < OddKeys().size(); ++i) {
    const std::string& k = OddKeys()[i];
    SCOPED_TRACE(k);
    EXPECT_EQ(reopened.ReadInt("i" + k, 99), static_cast<int>(i) - 5);
    EXPECT_EQ(reopened.ReadFloat("f" + k, 99), static_cast<float>(i) + 0.1f);
    EXPECT_EQ(reopened.ReadString("s" + k), k + "|value");
  }
  EXPECT_FALSE(reopened.HasKey("iPLAIN"));  // case-sensitive
  EXPECT_EQ(reopened.ReadInt("limits-lo"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(reopened.ReadInt("limits-hi"), std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(std::isnan(reopened.ReadFloat("nan")));
  EXPECT_EQ(reopened.ReadFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(PrefsDir, ReadingAnotherTypeGivesTheDefault) {
  PreferenceFile prefs(path_);
  prefs.WriteInt("n", 7);
  prefs.WriteFloat("f", 1.5f);
  prefs.WriteString("s", "12");
  EXPECT_EQ(prefs.ReadFloat("n", -1), -1.0f);
  EXPECT_EQ(prefs.ReadString("n", "d"), "d");
  EXPECT_EQ(prefs.ReadInt("f", -1), -1);
  EXPECT_EQ(prefs.ReadInt("s", -1), -1);
  EXPECT_EQ(prefs.ReadFloat("s"), 0.0f);
  EXPECT_EQ(prefs.ReadInt("absent"), 0);
  EXPECT_EQ(prefs.ReadString("absent"), "");
  EXPECT_TRUE(prefs.HasKey("s"));
  // A write of another type replaces the value and its type, also in the file.
  prefs.WriteString("n", "seven");
  ASSERT_TRUE(prefs.Flush());
  PreferenceFile reopened(path_);
  EXPECT_EQ(reopened.ReadInt("n", -1), -1);
  EXPECT_EQ(reopened.ReadString("n"), "seven");
}

TEST_F(PrefsDir, OnlyFlushedWritesReachTheFile) {
  PreferenceFile prefs(path_);
  prefs.WriteInt("a", 1);
  ASSERT_TRUE(prefs.Flush());
  prefs.WriteInt("a", 2);
  prefs.WriteInt("b", 3);
  {
    PreferenceFile other(path_);  // a second reader of the same file sees the last commit
    EXPECT_EQ(other.ReadInt("a"), 1);
    EXPECT_FALSE(other.HasKey("b"));
  }
  ASSERT_TRUE(prefs.Flush());
  PreferenceFile other(path_);
  EXPECT_EQ(other.ReadInt("a"), 2);
  EXPECT_EQ(other.ReadInt("b"), 3);
}

TEST_F(PrefsDir, TheWorldFlushesOnSceneLoadAndQuit) {
  cranked::test::TestWorld w;
  w->AddSystem<PreferenceFile>(path_);
  PreferenceStore::WriteInt("lvlunlock1", 1);
  EXPECT_EQ(PreferenceStore::ReadInt("lvlunlock1"), 1);
  EXPECT_FALSE(PreferenceFile(path_).HasKey("lvlunlock1"));
  w->ActivateScene(w->NewScene("Gameplay", 2));
  EXPECT_EQ(PreferenceFile(path_).ReadInt("lvlunlock1"), 1);
  PreferenceStore::WriteString("PlayerName", "Ada");
  w->Quit();
  EXPECT_EQ(PreferenceFile(path_).ReadString("PlayerName"), "Ada");
}

TEST(PreferenceStore, UsesAnInMemoryStoreWhenTheWorldHasNone) {
  cranked::test::TestWorld w;
  EXPECT_FALSE(PreferenceStore::HasKey("coins"));
  PreferenceStore::WriteInt("coins", 500);
  PreferenceStore::WriteFloat("x", 1.5f);
  PreferenceStore::WriteString("PlayerName", "You");
  EXPECT_EQ(PreferenceStore::ReadInt("coins"), 500);
  EXPECT_EQ(PreferenceStore::ReadFloat("x"), 1.5f);
  EXPECT_EQ(PreferenceStore::ReadString("PlayerName"), "You");
  EXPECT_TRUE(PreferenceStore::Flush());
  PreferenceFile& prefs = PreferenceFile::Of(w.world());
  EXPECT_FALSE(prefs.persistent());
  EXPECT_EQ(&prefs, w->GetSystem<PreferenceFile>());
  EXPECT_EQ(nlohmann::json::parse(prefs.DumpJson()),
            nlohmann::json::parse(
                R"({"coins": {"int": 500}, "PlayerName": {"string": "You"}, "x": {"float": 1.5}})"));
}

TEST(PreferenceFile, DumpKeepsFloatsShortAndTextSafe) {
  PreferenceFile prefs;
  prefs.WriteFloat("tenth", 0.1f);
  prefs.WriteFloat("nan", std::numeric_limits<float>::quiet_NaN());
  prefs.WriteString("bad", "\xff\xfe");
  const std::string dump = prefs.DumpJson();
  EXPECT_NE(dump.find("\"float\": 0.1\n"), std::string::npos) << dump;
  const auto j = nlohmann::json::parse(dump);
  EXPECT_TRUE(j["nan"]["float"].is_null());
  EXPECT_EQ(j["bad"]["string"], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrefsDir, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  // A damaged real store: written, then cut short.
  std::string truncated;
  {
    PreferenceFile prefs(path_);
    for (int i = 0; i < 2000; ++i) {
      prefs.WriteString(std::string("k").append(std::to_string(i)), std::string(200, 'x'));
    }
    ASSERT_TRUE(prefs.Flush());
  }
  {
    sqlite3* db = nullptr;  // fold the log into the main file before cutting it
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string whole = ReadBytes(path_);
    truncated = whole.substr(0, whole.size() / 2);
  }
  const std::string garbage = "this is not a database, just some bytes \x01\x02\x03";
  const std::string cases[] = {garbage, std::string(5000, '\xAB'), truncated};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 16));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(path_, bytes);
    Warnings warnings;
    {
      PreferenceFile prefs(path_);
      EXPECT_TRUE(prefs.persistent());
      EXPECT_FALSE(prefs.HasKey("k1"));
      prefs.WriteInt("coins", 42);
      EXPECT_TRUE(prefs.Flush());
    }
    ASSERT_EQ(warnings.lines().size(), 1u);
    EXPECT_NE(warnings.lines()[0].find("moved aside"), std::string::npos) << warnings.lines()[0];
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), bytes);  // kept byte for byte
    EXPECT_EQ(PreferenceFile(path_).ReadInt("coins"), 42);
  }
}

TEST_F(PrefsDir, AFileLockedPastTheBusyTimeoutIsMovedAside) {
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "CREATE TABLE t(x); BEGIN EXCLUSIVE; INSERT INTO t VALUES(1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  Warnings warnings;
  {
    PreferenceFile prefs(path_, std::chrono::milliseconds(50));
    EXPECT_TRUE(prefs.persistent());
    prefs.WriteInt("a", 1);
    EXPECT_TRUE(prefs.Flush());
  }
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_EQ(warnings.lines().size(), 1u);
  EXPECT_NE(warnings.lines()[0].find("locked"), std::string::npos) << warnings.lines()[0];
  EXPECT_EQ(MovedAside().size(), 1u);
  EXPECT_EQ(PreferenceFile(path_).ReadInt("a"), 1);
}

TEST_F(PrefsDir, NoUsableFileKeepsWorkingInMemoryAndSaysSo) {
  const fs::path blocked = dir_ / "file-not-dir";
  WriteBytes(blocked, "x");
  Warnings warnings;
  PreferenceFile prefs(blocked / "prefs.sqlite3");
  EXPECT_FALSE(prefs.persistent());
  prefs.WriteInt("a", 3);
  EXPECT_EQ(prefs.ReadInt("a"), 3);
  EXPECT_FALSE(prefs.Flush());
  EXPECT_EQ(warnings.lines().size(), 1u);
  EXPECT_EQ(ReadBytes(blocked), "x");
}

TEST_F(PrefsDir, AFlushedWriteSurvivesAKillRightAfterFlush) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PreferenceFile prefs(path_);
    prefs.WriteInt("coins", 1234);
    prefs.WriteFloat("_CurrentProgressPercent", 62.0f);
    prefs.WriteString("lastRewardTime", "2026/12/23 10:00:00");
    const bool ok = prefs.Flush();
    prefs.WriteInt("coins", 1);  // never flushed: must not appear
    if (ok) raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  PreferenceFile prefs(path_);
  EXPECT_EQ(prefs.ReadInt("coins"), 1234);
  EXPECT_EQ(prefs.ReadFloat("_CurrentProgressPercent"), 62.0f);
  EXPECT_EQ(prefs.ReadString("lastRewardTime"), "2026/12/23 10:00:00");
}

TEST_F(PrefsDir, DefaultDirectoryFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  const fs::path d = PreferenceFile::DefaultDirectory();
  EXPECT_EQ(d, dir_ / "xdg" / "cranked");
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_EQ(PreferenceFile::DefaultPath(), d / "prefs.sqlite3");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(PreferenceFile::DefaultDirectory(), fs::path(home) / ".local" / "share" / "cranked");
  }
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace platform
