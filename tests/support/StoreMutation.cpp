/*
 * Writes a plausible store, damages its bytes and checks how PreferenceFile copes. Check does the
 * work in order: build, mutate, open and write a probe, compare the warnings with the files set
 * aside, test integrity, then open again. One generator runs through building and mutating, so
 * adding or moving a draw changes what later steps do for the same seed. Trial runs Check in a
 * forked child, which sends its answer back through a pipe, or directly when isolation is off.
 */
#include "support/StoreMutation.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"
#include "support/LogCapture.h"

namespace cranked::test {

namespace {

namespace fs = std::filesystem;
using platform::PreferenceFile;

// SQLite's default page size, which WritePlayedStore leaves alone, so page edits in the database
// file hit whole pages. In the log, where frames carry headers, they cut across page images.
constexpr std::size_t kPage = 4096;
constexpr unsigned kHangSeconds = 60;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A store as play leaves it (the game's own table, written straight through SQLite without
// waiting for the disk): keys of every type, some long enough to spill onto overflow pages,
// rewritten over several saves; sometimes the last save is still in the log.
void WritePlayedStore(const fs::path& path, std::mt19937_64& rng) {
  static const char* kNames[] = {"coins",
                                 "lvlunlock",
                                 "LevelTime",
                                 "LevelIntTime",
                                 "uWeapon",
                                 "AdtoWatch",
                                 "PlayerName",
                                 "lastRewardTime",
                                 "_CurrentProgressPercent",
                                 "u",
                                 "Quality"};
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; CREATE TABLE IF NOT EXISTS prefs("
               "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put,
                     nullptr);
  const int saves = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < saves; ++s) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const int rows = 10 + static_cast<int>(rng() % 150);
    for (int i = 0; i < rows; ++i) {
      // 11 names with 60 numbers give at most 660 keys, so later rows can meet a key written
      // before and replace it.
      const std::string key = std::string(kNames[rng() % std::size(kNames)]) + std::to_string(rng() % 60);
      sqlite3_bind_text(put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      switch (rng() % 3) {
        case 0:
          sqlite3_bind_text(put, 2, "int", -1, SQLITE_STATIC);
          // The cast keeps the low 32 bits, so negative numbers turn up too.
          sqlite3_bind_int(put, 3, static_cast<int>(rng()));
          break;
        case 1:
          sqlite3_bind_text(put, 2, "float", -1, SQLITE_STATIC);
          sqlite3_bind_double(put, 3, static_cast<double>(static_cast<float>(rng() % 100000) / 7.0f));
          break;
        default: {
          const std::string text(rng() % 8 == 0 ? rng() % 9000 : rng() % 40,
                                 static_cast<char>('a' + rng() % 26));
          sqlite3_bind_text(put, 2, "string", -1, SQLITE_STATIC);
          // SQLite has to copy this text, because `text` is destroyed at the end of this case,
          // before the statement runs.
          sqlite3_bind_text(put, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      sqlite3_step(put);
      // A statement has to be reset before new values can be bound for the next row.
      sqlite3_reset(put);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(put);
  if (rng() % 2) {  // a killed run: the last save stays in the log
    // Emptying the log first leaves the row written below as its whole content, and switching off
    // the checkpoint on close keeps that row out of the main file. When this branch is not taken,
    // closing folds the log into the main file and removes it.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "INSERT OR REPLACE INTO prefs VALUES('inTheLog', 'int', 7)", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

std::string Mutate(std::string b, std::mt19937_64& rng) {
  // An empty input gives 0 instead of a remainder by zero.
  auto at = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
  const std::size_t pages = b.size() / kPage;
  switch (rng() % 8) {
    case 0:  // a few bits flipped
      for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n && !b.empty(); ++i)
        b[at(b.size())] ^= static_cast<char>(1 << (rng() % 8));
      break;
    case 1: {  // a run of noise
      // Cuts the run at the end of the file: in 100 bytes with a start of 90, a length of 41
      // becomes 10.
      const std::size_t start = at(b.size()), n = std::min<std::size_t>(1 + rng() % 64, b.size() - start);
      for (std::size_t i = 0; i < n; ++i) b[start + i] = static_cast<char>(rng());
      break;
    }
    case 2:  // a page zeroed
      if (pages) b.replace(at(pages) * kPage, kPage, kPage, '\0');
      break;
    case 3:  // a page copied over another
      if (pages > 1) b.replace(at(pages) * kPage, kPage, b.substr(at(pages) * kPage, kPage));
      break;
    case 4:  // cut short
      // The new length runs from 0 to the present size, so the file can end up empty or unchanged.
      b.resize(at(b.size() + 1));
      break;
    case 5:  // garbage appended
      for (std::size_t i = 0, n = 1 + rng() % 5000; i < n; ++i) b += static_cast<char>(rng());
      break;
    case 6:  // a header byte
      if (b.size() > 100) b[at(100)] = static_cast<char>(rng());
      break;
    default:  // two pages swapped
      if (pages > 1) {
        const std::size_t x = at(pages) * kPage, y = at(pages) * kPage;
        const std::string px = b.substr(x, kPage);
        b.replace(x, kPage, b.substr(y, kPage));
        b.replace(y, kPage, px);
      }
  }
  return b;
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The -wal and -shm companions are left out, so one store set aside counts as one file.
    if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      out.push_back(e.path());
  }
  return out;
}

// The trial itself; "" or what went wrong.
std::string Check(const fs::path& dir, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  const fs::path path = dir / PreferenceFile::kFileName;
  WritePlayedStore(path, rng);
  const fs::path wal = path.string() + "-wal";
  // A log that exists and is not empty becomes the target about one time in three; without one the
  // draw is skipped.
  const bool inLog = fs::exists(wal) && fs::file_size(wal) > 0 && rng() % 3 == 0;
  const fs::path target = inLog ? wal : path;
  std::string bytes = ReadBytes(target);
  for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) bytes = Mutate(std::move(bytes), rng);
  WriteBytes(target, bytes);
  // Read after the damage, even when the log was the target, so a file set aside can be compared
  // with what the opening found.
  const std::string mutatedMain = ReadBytes(path);

  try {
    LogCapture warnings(LogCapture::Only::Warnings);
    {
      PreferenceFile prefs(path, std::chrono::milliseconds(200));
      if (prefs.readOnly() || !prefs.persistent()) return "the store plays read-only in a writable folder";
      // Shows that the store still takes writes after the damage; the end of this scope closes it
      // before the files are inspected.
      prefs.WriteInt("harness-probe", 1234);
      if (!prefs.Flush()) return "a write to the opened store could not be saved";
    }
    if (warnings.lines().size() > 1)
      return std::to_string(warnings.lines().size()) + " warnings: " + warnings.lines()[0] + " | " +
             warnings.lines()[1];
    const auto moved = MovedAside(dir);
    if (moved.size() > 1) return "more than one file was set aside";
    // The warning and the file set aside have to come together: either one alone is a failure.
    const bool said =
        !warnings.lines().empty() && warnings.lines()[0].find("moved aside") != std::string::npos;
    if (moved.size() == 1 && !said) return "a file was set aside without saying so";
    if (moved.empty() && said) return "a warning says a file was set aside, but none was";
    if (moved.size() == 1 && ReadBytes(moved[0]) != mutatedMain)
      return "the file set aside is not the damaged file";
    if (const std::string check = Harness::IntegrityCheck(path); check != "ok")
      return "the store stays damaged: " + check;
    // `warnings` still listens while the store is reopened below, so its lines are copied now to
    // keep those of the first opening apart.
    const std::vector<std::string> first = warnings.lines();
    LogCapture again(LogCapture::Only::Warnings);
    PreferenceFile reopened(path, std::chrono::milliseconds(200));
    // A healthy file may keep a row whose value does not match its type: it is kept, not
    // used, and named at every start; nothing else may warn again.
    const bool sameIgnoredRows = again.lines().size() == 1 && first.size() == 1 &&
                                 again.lines()[0] == first[0] &&
                                 again.lines()[0].find("of unknown type") != std::string::npos;
    if (!again.lines().empty() && !sameIgnoredRows) return "reopening warns again: " + again.lines()[0];
    if (reopened.ReadInt("harness-probe") != 1234) return "the saved probe is gone after reopening";
  } catch (const std::exception& e) {
    return std::string("opening threw: ") + e.what();
  }
  return "";
}

}  // namespace

std::string StoreMutation::Trial(const Harness::Options& options, std::uint64_t seed) {
  const fs::path dir = Harness::TrialDir(options, "store", seed);
  // Deletes the folder of a trial that held; otherwise keeps it and names it in the report.
  auto report = [&](const std::string& result) {
    if (result.empty()) {
      std::error_code ec;
      fs::remove_all(dir, ec);
      return result;
    }
    return Harness::Repeat("store", seed) + "\n  " + result + " (files in " + dir.string() + ")";
  };
  if (!options.isolate) {
    return report(Check(dir, seed));
  }
  int fds[2];
  if (pipe(fds) != 0) return Harness::Repeat("store", seed) + "\n  no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    alarm(kHangSeconds);  // a hang ends as SIGALRM
    // The store's own warnings are expected here and counted, not shown.
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
    const std::string result = Check(dir, seed);
    const ssize_t ignored = write(fds[1], result.data(), result.size());
    (void)ignored;
    // Leaves without running the exit handlers and static destructors the child inherited from the
    // parent.
    _exit(0);
  }
  // The parent gives up its writing end; while that stayed open, the read loop below would not see
  // the end of the pipe.
  close(fds[1]);
  std::string result;
  char buf[512];
  // Drained before waitpid, so a child with a long answer cannot block on a full pipe while the
  // parent waits for it.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal overrides what came through the pipe: a child that crashed before writing left it
  // empty, which would otherwise read as success.
  if (WIFSIGNALED(status)) {
    result = WTERMSIG(status) == SIGALRM ? "hung for " + std::to_string(kHangSeconds) + " s"
                                         : "crashed with signal " + std::to_string(WTERMSIG(status));
  }
  return report(result);
}

}  // namespace cranked::test
