/*
 * Checks the SQLite-backed preference store from its calls down to the bytes on disk. A
 * PreferenceFile buffers writes, answers its own reads from them at once and commits them on
 * Flush, so tests open a second PreferenceFile on the same path to learn what is really stored.
 * The damage tests build a healthy store, spoil its bytes and count which of the original rows
 * come back. File-size limits, another user's rights and sudden death are tried in forked
 * children, so that they end with the child. Tests that touch the disk share a fixture holding one
 * temporary folder and the store's path in it.
 */
#include "platform/prefs/PreferenceFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/ApplicationInfo.h"
#include "platform/system/QuitSignals.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class PrefsDir : public testing::Test {
 protected:
  // The folder exists after this but the database does not: the first PreferenceFile opened on
  // path_ has to create it.
  void SetUp() override {
    temp_.emplace("prefs");
    dir_ = temp_->path();
    path_ = dir_ / PreferenceFile::kFileName;
  }
  void TearDown() override { temp_.reset(); }

  // Lists the databases set aside in the folder. A set-aside database may bring its -wal and -shm
  // companions along; they are skipped so that one incident counts as one entry.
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

  std::optional<cranked::test::TempDir> temp_;
  fs::path dir_, path_;
};

// Collects warning lines while alive.
class Warnings : public cranked::test::LogCapture {
 public:
  Warnings() : LogCapture(Only::Warnings) {}
};

// Keys that break careless quoting, formatting, case folding or C-string handling. The one with an
// embedded NUL passes its length, 3 + 1 + 6 = 10, because the plain constructor would stop at the
// NUL and keep just "nul".
const std::vector<std::string>& OddKeys() {
  static const std::vector<std::string> keys = {
      "plain",
      "Plain",
      "with space",
      "semi;colon",
      "it's",
      "\"quoted\"",
      "'); DROP TABLE prefs; --",
      "ключ",
      "日本語",
      "",
      std::string("nul\0inside", 10),
      "%s%n",
      "back\\slash\n",
  };
  return keys;
}

TEST_F(PrefsDir, OddKeysAndValuesRoundTripThroughTheFile) {
  {
    // The inner scope closes this store before the file is reopened below, so the later reads
    // cannot be served from its memory.
    PreferenceFile prefs(path_);
    ASSERT_TRUE(prefs.persistent());
    for (std::size_t i = 0; i < OddKeys().size(); ++i) {
      const std::string& k = OddKeys()[i];
      // The type letter in front keeps the three writes for one key apart; without it each would
      // replace the one before, as a key holds a single typed value.
      prefs.WriteInt("i" + k, static_cast<int>(i) - 5);
      prefs.WriteFloat("f" + k, static_cast<float>(i) + 0.1f);
      prefs.WriteString("s" + k, k + "|value");
    }
    prefs.WriteInt("limits-lo", std::numeric_limits<std::int32_t>::min());
    prefs.WriteInt("limits-hi", std::numeric_limits<std::int32_t>::max());
    prefs.WriteFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.WriteFloat("inf", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.ReadString("s" + OddKeys()[0]), OddKeys()[0] + "|value");  // visible at once
    // 13 odd keys times three types plus the four limit values make 43 pending writes, each under
    // its own key.
    EXPECT_EQ(prefs.pendingWrites(), 3 * OddKeys().size() + 4);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(prefs.pendingWrites(), 0u);
  }
  PreferenceFile reopened(path_);
  for (std::size_t i = 0; i < OddKeys().size(); ++i) {
    const std::string& k = OddKeys()[i];
    SCOPED_TRACE(k);
    EXPECT_EQ(reopened.ReadInt("i" + k, 99), static_cast<int>(i) - 5);
    // Compared without a tolerance: the same expression is computed again, so the float must come
    // back from the file exactly as it was written.
    EXPECT_EQ(reopened.ReadFloat("f" + k, 99), static_cast<float>(i) + 0.1f);
    EXPECT_EQ(reopened.ReadString("s" + k), k + "|value");
  }
  // "iplain" and "iPlain" are both stored, so a lookup that ignored case would find one of them
  // here.
  EXPECT_FALSE(reopened.HasKey("iPLAIN"));  // case-sensitive
  EXPECT_EQ(reopened.ReadInt("limits-lo"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(reopened.ReadInt("limits-hi"), std::numeric_limits<std::int32_t>::max());
  // NaN is unequal to itself, so an equality check would fail even on a correct round trip.
  EXPECT_TRUE(std::isnan(reopened.ReadFloat("nan")));
  EXPECT_EQ(reopened.ReadFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(PrefsDir, ReadingAnotherTypeGivesTheDefault) {
  PreferenceFile prefs(path_);
  prefs.WriteInt("n", 7);
  prefs.WriteFloat("f", 1.5f);
  prefs.WriteString("s", "12");
  // Values are not converted between types: the int 7 is not read as 7.0, nor is the text "12"
  // parsed as a number further down. The caller's default, or zero or empty text when none is
  // given, comes back instead.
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

// Two stores are open on one file here. The second must see the commit with a = 1, not the a = 2
// and b = 3 that are still buffered in the first.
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

// A deleted key reads as absent at once and its row leaves the file at the flush; written
// again it is back, whatever happened in between.
TEST_F(PrefsDir, ADeletedKeyLeavesTheFileAtTheFlush) {
  PreferenceFile prefs(path_);
  for (const char* k : {"kept", "gone", "back"}) prefs.WriteString(k, k);
  ASSERT_TRUE(prefs.Flush());
  prefs.WriteInt("new", 1);
  // Four different deletions: "gone" has a row in the file, "back" has one and is written again
  // before the flush, "new" is merely buffered, and "absent" never existed. The last operation on
  // a key decides what the flush leaves.
  for (const char* k : {"gone", "back", "new", "absent"}) prefs.DeleteKey(k);
  prefs.WriteString("back", "again");
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.ReadString("gone", "default"), "default");
  EXPECT_FALSE(prefs.HasKey("new"));
  // A temporary store reads the file and closes again within the statement; the row is still there
  // because the deletion is so far known to `prefs` alone.
  EXPECT_EQ(PreferenceFile(path_).ReadString("gone"), "gone") << "not before the flush";
  EXPECT_EQ(prefs.DumpJson().find("\"gone\""), std::string::npos);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(prefs.pendingWrites(), 0u);
  PreferenceFile reopened(path_);
  EXPECT_EQ(reopened.ReadString("kept"), "kept");
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_FALSE(reopened.HasKey("new"));
  EXPECT_FALSE(reopened.HasKey("absent"));
  EXPECT_EQ(reopened.ReadString("back"), "again");
  // Deleted, flushed, written again and flushed: a row once more.
  prefs.WriteString("gone", "returns");
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(PreferenceFile(path_).ReadString("gone"), "returns");
}

// The static PreferenceStore calls work on the PreferenceFile added to the world, while each
// temporary PreferenceFile reads the disk independently. No test line calls Flush: the scene
// change must commit the first write and Quit the second.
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
  // Without a path there is nothing to commit and Flush still reports success. A store that was
  // given an unusable path reports failure instead, as NoUsableFileKeepsWorkingInMemoryAndSaysSo
  // checks.
  EXPECT_TRUE(PreferenceStore::Flush());
  PreferenceFile& prefs = PreferenceFile::Of(w.world());
  EXPECT_FALSE(prefs.persistent());
  EXPECT_EQ(&prefs, w->GetSystem<PreferenceFile>());
  // Both sides are parsed first, so key order and spacing in the dump do not matter.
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
  // 0.1f widened to double prints as 0.10000000149011612. The newline in the searched text makes
  // sure that the digits really end after 0.1.
  EXPECT_NE(dump.find("\"float\": 0.1\n"), std::string::npos) << dump;
  const auto j = nlohmann::json::parse(dump);
  // JSON has no NaN, so it is dumped as null. Neither byte of "\xff\xfe" is valid UTF-8, and each
  // becomes one U+FFFD, encoded as EF BF BD.
  EXPECT_TRUE(j["nan"]["float"].is_null());
  EXPECT_EQ(j["bad"]["string"], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before the caller opens it.
void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A file that cannot be opened reads as an empty string, so callers that need content have to
// check for it.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A played store of 1,500 rows of all three types, folded into its main file.
std::vector<PrefRow> WritePlayedStore(const fs::path& path) {
  // The remainder of i by 3 picks the type, giving 500 rows of each: k0 is the int -700, k1 the
  // float 1.5 and k2 a text padded with 150 letters. The padding spreads the rows over many pages,
  // so damage to one page costs a small share of them.
  std::vector<PrefRow> rows;
  for (int i = 0; i < 1500; ++i) {
    const std::string key = "k" + std::to_string(i);
    if (i % 3 == 0) rows.push_back({key, PrefValue{i - 700}});
    if (i % 3 == 1) rows.push_back({key, PrefValue{static_cast<float>(i) + 0.5f}});
    if (i % 3 == 2) rows.push_back({key, PrefValue{key + ":" + std::string(150, 'x')}});
  }
  {
    PreferenceFile prefs(path);
    for (const PrefRow& r : rows) {
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The type held in the variant selects the matching write, and `if constexpr` drops
            // the other two, which would not all compile for that type.
            if constexpr (std::is_same_v<T, std::int32_t>) prefs.WriteInt(r.key, v);
            if constexpr (std::is_same_v<T, float>) prefs.WriteFloat(r.key, v);
            if constexpr (std::is_same_v<T, std::string>) prefs.WriteString(r.key, v);
          },
          r.value);
    }
    EXPECT_TRUE(prefs.Flush());
  }
  sqlite3* db = nullptr;  // a clean close folded the log in; make sure
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Moves any pages still in the write-ahead log into the main file and cuts the log to zero
  // length, so that reading the main file alone yields all rows.
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rows;
}

// How many of `rows` the store answers with the same type and value, and how many with
// another one.
struct Kept {
  int same = 0, different = 0;
};
// Rows whose key is missing enter neither count. A row of the wrong type must not pass as equal,
// so the default given to each read differs from the expected value: for a stored 5 it is 6, and a
// mismatch in type then counts as different.
Kept RowsKept(const PreferenceFile& prefs, const std::vector<PrefRow>& rows) {
  Kept kept;
  for (const PrefRow& r : rows) {
    if (!prefs.HasKey(r.key)) continue;
    const bool same = std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) return prefs.ReadInt(r.key, v + 1) == v;
          if constexpr (std::is_same_v<T, float>) return prefs.ReadFloat(r.key, v + 1) == v;
          if constexpr (std::is_same_v<T, std::string>) return prefs.ReadString(r.key, "") == v;
        },
        r.value);
    ++(same ? kept.same : kept.different);
  }
  return kept;
}

TEST_F(PrefsDir, ADamagedFileIsSetAsideAndEveryReadableRowIsSaved) {
  // Written once under another name in the same folder. MovedAside ignores that name, and each
  // case below starts from a copy of these bytes.
  const fs::path original = dir_ / "original";
  const std::vector<PrefRow> rows = WritePlayedStore(original);
  const std::string whole = ReadBytes(original);
  const std::size_t page = 4096;
  ASSERT_GT(whole.size(), 25 * page);
  // Returns a copy of the healthy file with n bytes from offset `at` set to c. The length stays
  // the same, so the remaining pages keep their places.
  auto overwritten = [&](std::size_t at, std::size_t n, char c) {
    std::string b = whole;
    b.replace(at, n, n, c);
    return b;
  };
  // Two equal keys side by side: SQLite's quick check passes this file, the full one not.
  std::string duplicate = whole;
  // The replacement is as long as the original, so nothing in the file shifts. k1000 was written
  // as the float 1000.5 and k1001 as text, so a value saved under the wrong one of these keys
  // shows up as different, which is the one wrong row this case allows.
  const std::size_t key = duplicate.find("k1000");
  ASSERT_NE(key, std::string::npos);
  duplicate.replace(key, 5, "k1001");

  struct Case {
    const char* what;
    std::string bytes;
    double minShare, maxShare;  // of the rows saved
    int wrong = 0;              // rows saved with a value their key never had
  };
  // The shares are bounds on the 1,500 rows: the file cut in half must give back roughly 525 to
  // 975 of them, the one with a zeroed page at least about 1,350. Ruining the first page, which
  // holds the header and the schema, may cost no more than one row in a hundred.
  const Case cases[] = {
      {"not a database", "this is not a database, just some bytes \x01\x02\x03", 0, 0},
      {"noise", std::string(5000, '\xAB'), 0, 0},
      {"cut in half", whole.substr(0, whole.size() / 2), 0.35, 0.65},
      {"a page zeroed", overwritten(15 * page, page, '\0'), 0.9, 1.0},
      {"header page noise", overwritten(0, page, '\x5A'), 0.99, 1.0},
      {"header marks it read-only", overwritten(18, 1, '\x81'), 0.99, 1.0},  // an unknown write version
      {"two equal keys", duplicate, 0.99, 1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    // Sets left over from the previous case would spoil the check for exactly one set-aside
    // database.
    for (const fs::path& m : MovedAside()) fs::remove(m);
    WriteBytes(path_, c.bytes);
    Warnings warnings;
    std::size_t saved = 0;
    {
      PreferenceFile prefs(path_);
      EXPECT_TRUE(prefs.persistent());
      EXPECT_FALSE(prefs.readOnly());
      saved = prefs.salvagedRows();
      const Kept kept = RowsKept(prefs, rows);
      EXPECT_EQ(kept.different, c.wrong);
      // Each saved row must belong to a key that was once written, so salvage may not invent rows
      // out of damaged pages.
      EXPECT_EQ(kept.same + kept.different, static_cast<int>(saved));
      EXPECT_GE(saved, static_cast<std::size_t>(c.minShare * static_cast<double>(rows.size())));
      EXPECT_LE(saved, static_cast<std::size_t>(c.maxShare * static_cast<double>(rows.size())));
      prefs.WriteInt("coins", 42);
      EXPECT_TRUE(prefs.Flush());
    }
    ASSERT_EQ(warnings.lines().size(), 1u);
    EXPECT_NE(warnings.lines()[0].find("moved aside"), std::string::npos) << warnings.lines()[0];
    EXPECT_NE(warnings.lines()[0].find(std::to_string(saved) + " row(s)"), std::string::npos)
        << warnings.lines()[0];
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), c.bytes);  // kept byte for byte
    // A second capture, started after the salvage, sees the lines of the reopening. It must be
    // silent: the replacement is a healthy store and not damaged again.
    Warnings quiet;
    PreferenceFile reopened(path_);  // the fresh store holds the saved rows, durably
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_EQ(reopened.ReadInt("coins"), 42);
    const Kept kept = RowsKept(reopened, rows);
    EXPECT_EQ(kept.same + kept.different, static_cast<int>(saved));
  }
}

TEST_F(PrefsDir, ADamagedFileIsSetAsideTogetherWithItsUntouchedLog) {
  {
    PreferenceFile prefs(path_);
    prefs.WriteInt("coins", 321);
    ASSERT_TRUE(prefs.Flush());
  }
  {
    sqlite3* db = nullptr;  // a last save left in the log, as a killed run leaves it
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The last connection to close normally folds the log into the main file and deletes it.
    // Switching that off leaves 321 in the main file and 654 in the log alone.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 654 WHERE key = 'coins'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Copied before the store is opened, because opening and closing a database can change or remove
  // its log.
  const std::string wal = ReadBytes(path_.string() + "-wal");
  ASSERT_FALSE(wal.empty());
  std::string main = ReadBytes(path_);
  main[18] = '\x81';  // a write version SQLite does not know: it opens the file read-only
  WriteBytes(path_, main);
  {
    PreferenceFile prefs(path_);
    EXPECT_TRUE(prefs.persistent());
    // 654 is in the log alone, so reading 321 here would mean that the last save was lost in the
    // rescue.
    EXPECT_EQ(prefs.ReadInt("coins"), 654);  // read through the log, then saved afresh
  }
  const auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), main);  // the log was not folded into it
  EXPECT_EQ(ReadBytes(moved[0].string() + "-wal"), wal);
  EXPECT_EQ(PreferenceFile(path_).ReadInt("coins"), 654);
}

TEST_F(PrefsDir, ALockHeldPastTheBusyTimeoutStopsAndTouchesNothing) {
  struct Case {
    const char* what;
    const char* holderSql;  // run by another connection, which keeps its transaction open
  };
  // The exclusive lock on a rollback-journal file shuts out readers too, whereas a writer on the
  // log still admits readers and blocks just other writers. Opening must give up in both cases,
  // and must not take a busy file for a damaged one.
  const Case cases[] = {
      {"a rollback-journal file locked whole",
       "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('x', 'int', 1);"},
      {"a writer holding the log", "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('x', 'int', 1);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      PreferenceFile prefs(path_);
      prefs.WriteInt("coins", 900);
      ASSERT_TRUE(prefs.Flush());
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    // Leaving write-ahead logging needs the database to itself, which is why the store above is
    // closed before this runs.
    ASSERT_EQ(sqlite3_exec(holder, c.holderSql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(holder);
    Warnings warnings;
    try {
      PreferenceFile prefs(path_, std::chrono::milliseconds(50));
      ADD_FAILURE() << "a locked store was opened";
    } catch (const StoreInUseError& e) {
      EXPECT_NE(std::string(e.what()).find("another Cranked is using the data folder " + dir_.string()),
                std::string::npos)
          << e.what();
    }
    // The lock has to be gone before the file is opened again below. Rolling back also removes the
    // row "x", so the store is as it was.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(warnings.lines().empty());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(PreferenceFile(path_).ReadInt("coins"), 900);
  }
}

TEST_F(PrefsDir, OneRunPerFolder) {
  FolderLock first(dir_, std::chrono::milliseconds(0));
  EXPECT_TRUE(first.held());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(FolderLock(dir_, std::chrono::milliseconds(200)), StoreInUseError);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));  // it waited
  const pid_t child = fork();  // another process is refused the same way
  ASSERT_GE(child, 0);
  // The child leaves through _exit on both paths, so it neither runs the fixture's teardown, which
  // would remove the parent's folder, nor carries on with the remaining tests.
  if (child == 0) {
    try {
      FolderLock second(dir_, std::chrono::milliseconds(50));
    } catch (const StoreInUseError&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs `body` in a forked child (a file-size limit or another user stays there) and returns
// the line it answers; a child that dies answers how.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(fds[0]);
    const std::string out = body();
    const ssize_t ignored = write(fds[1], out.data(), out.size());
    (void)ignored;
    _exit(0);
  }
  // The parent's copy of the write end must be closed, or read() would never report the end of the
  // data and the loop below would hang.
  close(fds[1]);
  std::string out;
  char buf[512];
  // The pipe is drained before waiting for the child. The other way round, a child with more to
  // say than the pipe can hold would block in write while the parent blocked in waitpid.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return out;
}

// The group goes first: once the user id is no longer root's, the process has lost the right to
// change its group.
bool BecomeNobody() { return setgid(65534) == 0 && setuid(65534) == 0; }

void LimitFileSize(rlim_t bytes) {
  // Just the soft limit is lowered. The hard one stays unlimited, so the same process can raise
  // the limit again when a test makes room.
  rlimit limit{bytes, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// What a store opened in a child saw: read-only or not, the stored coins, whether a write
// was saved, and its warning lines.
std::string OpenAndReport(const fs::path& path) {
  // Declared before the store so that warnings given while opening are captured as well.
  Warnings warnings;
  PreferenceFile prefs(path);
  nlohmann::json out;
  out["readOnly"] = prefs.readOnly();
  // -1 tells a store whose content could not be read from one that holds coins.
  out["coins"] = prefs.ReadInt("coins", -1);
  prefs.WriteInt("coins", 1);
  out["saved"] = prefs.Flush();
  out["warnings"] = warnings.lines();
  return out.dump();
}

TEST_F(PrefsDir, AStoreThatCannotBeWrittenPlaysReadOnlyAndIsNeverSetAside) {
  {
    PreferenceFile prefs(path_);
    prefs.WriteInt("coins", 500);
    ASSERT_TRUE(prefs.Flush());
  }
  const std::string stored = ReadBytes(path_);
  fs::permissions(dir_, fs::perms::all);  // so another user may look in
  struct Case {
    const char* what;
    std::function<void()> inChild;
    std::function<void()> before, after;
    int coins;  // as played
    const char* cause;
  };
  const Case cases[] = {
      {"full disk",
       [] {
         QuitSignals::Install();
         // With a limit of zero no regular file can grow. The answer still reaches the parent,
         // since the limit does not apply to pipes.
         LimitFileSize(0);
       },
       [] {}, [] {}, 500, ""},
      {"read-only folder", [] { BecomeNobody(); },
       [&] {
         fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
       },
       [&] { fs::permissions(dir_, fs::perms::all); }, 500, ""},
      {"unreadable file", [] { BecomeNobody(); }, [&] { fs::permissions(path_, fs::perms::owner_write); },
       [&] { fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write); }, -1, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs in the parent, which owns the files; the child gives up its rights before it opens the
    // store.
    c.before();
    const std::string line = InChild([&] {
      c.inChild();
      return OpenAndReport(path_);
    });
    // Undone ahead of the first ASSERT, which leaves the test when it fails, and before the parent
    // reads the file and the folder again.
    c.after();
    // A child that died answers with plain text such as "killed by signal 25". This check shows
    // that text as the failure instead of letting parse throw.
    ASSERT_TRUE(nlohmann::json::accept(line)) << line;
    const auto seen = nlohmann::json::parse(line);
    EXPECT_TRUE(seen["readOnly"].get<bool>());
    EXPECT_EQ(seen["coins"], c.coins);
    EXPECT_FALSE(seen["saved"].get<bool>());
    ASSERT_EQ(seen["warnings"].size(), 1u) << line;
    const std::string warning = seen["warnings"][0];
    EXPECT_NE(warning.find("will not be saved until that is fixed"), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.cause), std::string::npos) << warning;
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(ReadBytes(path_), stored);
  }
}

TEST_F(PrefsDir, ADiskThatFillsUpMidRunWarnsOnceAndSavesWhenThereIsRoomAgain) {
  const std::string line = InChild([&] {
    QuitSignals::Install();  // without it the file-size limit kills the run (SIGXFSZ)
    Warnings warnings;
    PreferenceFile prefs(path_);
    prefs.WriteInt("coins", 10);
    nlohmann::json out;
    out["first"] = prefs.Flush();
    // The limit equals the log's present size, so the log cannot grow and the 100,000-byte value
    // below has nowhere to go.
    LimitFileSize(static_cast<rlim_t>(fs::file_size(path_.string() + "-wal")));
    prefs.WriteString("big", std::string(100000, 'b'));
    prefs.WriteInt("coins", 20);
    out["full1"] = prefs.Flush();
    out["full2"] = prefs.Flush();
    out["visible"] = prefs.ReadInt("coins");
    out["warningsWhileFull"] = warnings.lines().size();
    LimitFileSize(RLIM_INFINITY);
    // The writes that failed twice must still be pending: this flush succeeds without their being
    // written again, and the parent then finds them in the file.
    out["again"] = prefs.Flush();
    return out.dump();
  });
  ASSERT_TRUE(nlohmann::json::accept(line)) << line;
  const auto seen = nlohmann::json::parse(line);
  EXPECT_TRUE(seen["first"].get<bool>());
  EXPECT_FALSE(seen["full1"].get<bool>());
  EXPECT_FALSE(seen["full2"].get<bool>());
  EXPECT_EQ(seen["visible"], 20);
  EXPECT_EQ(seen["warningsWhileFull"], 1);
  EXPECT_TRUE(seen["again"].get<bool>());
  PreferenceFile reopened(path_);
  EXPECT_EQ(reopened.ReadInt("coins"), 20);
  EXPECT_EQ(reopened.ReadString("big").size(), 100000u);
}

TEST_F(PrefsDir, NoUsableFileKeepsWorkingInMemoryAndSaysSo) {
  // A regular file stands where the store's folder should be, so the folder cannot be created,
  // whatever rights the user running the test has.
  const fs::path blocked = dir_ / "file-not-dir";
  WriteBytes(blocked, "x");
  Warnings warnings;
  PreferenceFile prefs(blocked / "prefs.sqlite3");
  EXPECT_FALSE(prefs.persistent());
  prefs.WriteInt("a", 3);
  EXPECT_EQ(prefs.ReadInt("a"), 3);
  EXPECT_FALSE(prefs.Flush());
  // Opening and the failed flush together give one warning, not one each.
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
    // SIGKILL cannot be caught, so no destructor runs and no closing checkpoint is made: what the
    // parent finds was made durable by Flush itself. If the flush failed, the child exits with 3
    // and the parent reports that number.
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

// The folder is named after the application, as the application told the platform.
TEST_F(PrefsDir, DefaultDirectoryFollowsXdgDataHome) {
  platform::ApplicationInfo::Set({.name = "cranked"});
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  const fs::path d = PreferenceFile::DefaultDirectory();
  EXPECT_EQ(d, dir_ / "xdg" / "cranked");
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_EQ(PreferenceFile::DefaultPath(), d / "prefs.sqlite3");
  // The XDG base directory rules accept absolute paths alone, so a relative one counts as unset
  // and the default below HOME applies.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(PreferenceFile::DefaultDirectory(), fs::path(home) / ".local" / "share" / "cranked");
  }
  // Puts the environment back for later tests in this process. An unset variable is removed again,
  // as setting it to empty text would not be the same state.
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace platform
