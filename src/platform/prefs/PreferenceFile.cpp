/*
 * Keeps typed preferences in a map in memory and mirrors them to one SQLite table. The constructor
 * loads the whole store through a separate reader connection before it opens the writer; a damaged
 * file is salvaged, moved aside and replaced by a fresh one. Reads are answered from values_,
 * while writes and deletes change only the map and queue the key in dirty_ until Flush sends the
 * queue in one transaction. When the file cannot be read or written, readOnly_ is set and the
 * object carries on from memory.
 */
#include "platform/prefs/PreferenceFile.h"

#include "platform/system/AtomicFile.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/system/ApplicationInfo.h"
#include "platform/system/FloatText.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps the integer, real or text as it was
// bound; kind records which of them the row is meant to hold.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
// The update replaces kind together with value, so a key that changes from int to string never
// keeps its old kind.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Runs a statement that takes no parameters and returns the first column of every row.
// Answers SQLite's result code (SQLITE_OK when every row was read).
int Exec(sqlite3* db, const char* sql, std::string& error, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    // Preparing failed, so stmt is null here; finalizing null does nothing.
    sqlite3_finalize(stmt);
    return rc;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows) {
      // The text belongs to the statement and lasts only until the next step, so it is copied at
      // once. A NULL column becomes an empty string.
      const auto* text = sqlite3_column_text(stmt, 0);
      rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  if (rc != SQLITE_DONE) {
    // Fetched before the finalize below, while the connection still holds this failure. The
    // extended code matters to KindOf, which tells a short read from other I/O errors.
    rc = sqlite3_extended_errcode(db);
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A path as an SQLite URI ("file:" with every byte outside the unreserved set escaped).
std::string Uri(const fs::path& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file:";
  // The unsigned type keeps bytes above 127 from going negative, which isalnum and the shift below
  // could not take. A space (0x20) becomes "%20": 0x20 >> 4 is 2 and 0x20 & 15 is 0. Escaping also
  // keeps a '?' or '#' in a folder name from ending the path early.
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (*query) out.append("?").append(query);
  return out;
}

// A private copy of a store and its write-ahead log, for reading a log that cannot (or must
// not) be opened in place. Removed with the object.
struct PrivateCopy {
  fs::path dir;
  // An empty dir means Make never created a folder, so nothing is removed. The connection reading
  // the copy has to be closed before this runs, which is why callers declare the copy ahead of the
  // handle.
  ~PrivateCopy() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  bool Make(const fs::path& file, std::string& error) {
    // mkdtemp writes the final name over the X's, so it needs a string it can change.
    std::string pattern = (fs::temp_directory_path() / "cranked-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = std::string("cannot make a private copy: ") + std::strerror(errno);
      return false;
    }
    // Set before the copying starts, so that a copy that fails halfway is still removed by the
    // destructor.
    dir = pattern;
    std::error_code ec;
    fs::copy_file(file, dir / PreferenceFile::kFileName, ec);
    // SQLite finds a log by the database's name plus "-wal", so the copied pair must keep matching
    // names. The "-shm" index is left out because SQLite rebuilds it from the log.
    if (!ec) fs::copy_file(file.string() + "-wal", (dir / PreferenceFile::kFileName).string() + "-wal", ec);
    if (ec) error = "cannot make a private copy: " + ec.message();
    return !ec;
  }
};

// Opens an existing store for reading without writing to it: in place and immutable when it
// has no write-ahead log; with a log, in place when `shareLog` (another reader's log index
// may be updated), else, or when that fails, through a private copy. `db` may be open even
// when the answer is an error (the caller closes it).
int OpenReader(const fs::path& path, bool shareLog, PrivateCopy& copy, sqlite3*& db, std::string& error) {
  std::error_code ec;
  const auto walSize = fs::file_size(path.string() + "-wal", ec);
  // A missing log sets ec and an empty one holds no changes; both count as having none.
  const bool hasWal = !ec && walSize > 0;
  auto open = [&](const std::string& uri, int flags) {
    const int rc = sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands out a handle even when opening fails, and that handle carries the
      // message and must be closed. Resetting db to null lets the caller close it again without
      // harm.
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      db = nullptr;
    }
    return rc;
  };
  // An immutable open takes no locks and disregards any log, so it is right only when there is no
  // log content to miss.
  if (!hasWal) return open(Uri(path, "mode=ro&immutable=1"), SQLITE_OPEN_READONLY);
  if (shareLog && open(Uri(path, "mode=ro"), SQLITE_OPEN_READONLY) == SQLITE_OK) {
    // Opening a database reads next to nothing from it, so this small query forces the header and
    // the log to be read now.
    const int rc = Exec(db, "SELECT count(*) FROM sqlite_master", error);
    const int primary = rc & 0xff;
    // These answers concern the store itself and a copy would not improve them, so they are final
    // and db stays open for the caller. Other failures, such as a log index that cannot be opened
    // in place, fall through to the private copy.
    if (rc == SQLITE_OK || primary == SQLITE_BUSY || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
      return rc;
    }
    sqlite3_close_v2(db);
    db = nullptr;
  }
  if (!copy.Make(path, error)) return SQLITE_CANTOPEN;
  // The copy is opened for writing because SQLite has to build a new log index beside it; the
  // original stays untouched.
  return open(Uri(copy.dir / PreferenceFile::kFileName, ""), SQLITE_OPEN_READWRITE);
}

}  // namespace

// Loads first and opens the writer second, so a store that can be read but not written still
// supplies its values. An empty path leaves db_ null and readOnly_ false, which Flush treats as a
// store kept in memory. A busy store throws instead of starting without its progress.
PreferenceFile::PreferenceFile(std::filesystem::path path, std::chrono::milliseconds busyTimeout,
                               Access access)
    : path_(std::move(path)), busyTimeout_(busyTimeout) {
  if (path_.empty()) return;
  std::error_code ec;
  const bool existed = fs::exists(path_, ec);
  std::string why;
  if (existed) {
    switch (ReadStored(why, access)) {
      case Fault::None:
        break;
      case Fault::Busy:
        throw StoreInUseError(path_.parent_path());
      case Fault::Damaged:
        Replace(why, access);
        return;
      case Fault::Unreadable:
      case Fault::Unwritable:
        PlayReadOnly("preference store " + path_.string() + " cannot be read (" + why +
                     "); playing without the stored progress");
        return;
    }
  }
  // Reached with the stored values loaded, or with none when the file does not exist. No writer is
  // opened, so this access creates neither file nor folder.
  if (access == Access::ReadOnly) {
    readOnly_ = true;
    return;
  }
  switch (OpenWriter(why)) {
    case Fault::None:
      return;
    case Fault::Busy:
      Close();
      throw StoreInUseError(path_.parent_path());
    case Fault::Damaged:
      // The writer must let go of the file before Replace reads it again and renames it.
      Close();
      Replace(why, access);
      return;
    case Fault::Unreadable:
    case Fault::Unwritable:
      Close();
      PlayReadOnly("preference store " + path_.string() + " cannot be written (" + why + "); playing from " +
                   (values_.empty() ? std::string("a fresh start") : "the stored progress"));
      return;
  }
}

PreferenceFile::~PreferenceFile() {
  // A failed save is only logged here, and writes still pending at this point are lost with the
  // object.
  if (!dirty_.empty()) Flush();
  Close();
}

PreferenceFile& PreferenceFile::Of(World& world) {
  if (auto* existing = world.GetSystem<PreferenceFile>()) return *existing;
  return world.AddSystem<PreferenceFile>();
}

std::filesystem::path PreferenceFile::DefaultDirectory(bool create) {
  std::filesystem::path base;
  // Only an absolute XDG_DATA_HOME counts; a value such as "data" is passed over in favour of
  // HOME, then the user database, then the current folder. With HOME=/home/x the base is
  // /home/x/.local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  std::filesystem::path dir = base / ApplicationInfo::Name();
  if (!create) return dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The path is returned even so; opening the store there then reports the failure in its own way.
  if (ec) Log::Warning("cannot create " + dir.string() + ": " + ec.message());
  return dir;
}

namespace {
// What an SQLite result code says about the file. While reading an existing file, anything
// that is not a lock, an unreadable file or a plain I/O failure means the file itself is
// not a usable store; while setting up writing, such codes mean it cannot be written.
enum class Kind { Damaged, Busy, Unwritable, Unreadable };
// The low byte of an extended code is its primary code. SQLITE_IOERR_SHORT_READ is 522, and 522 &
// 0xff is 10, SQLITE_IOERR; while reading it means the file ends too soon, hence damaged.
// SQLITE_IOERR_READ, 266, has the same low byte but counts as unreadable, so the file is not
// replaced over a device error.
Kind KindOf(int rc, bool reading) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Kind::Busy;
    case SQLITE_IOERR:
      if (reading && rc == SQLITE_IOERR_SHORT_READ) return Kind::Damaged;
      return reading ? Kind::Unreadable : Kind::Unwritable;
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      return reading ? Kind::Damaged : Kind::Unwritable;
    default:  // full, read-only, cannot open, permission, out of memory
      return reading ? Kind::Unreadable : Kind::Unwritable;
  }
}
}  // namespace

// Checks the file from the outside in: it opens, passes the integrity check, holds the table, and
// gives up its rows. values_ is filled only after the last row was read, so any fault leaves the
// map as it was.
PreferenceFile::Fault PreferenceFile::ReadStored(std::string& why, Access access) {
  auto fault = [](int rc, bool reading) {
    switch (KindOf(rc, reading)) {
      case Kind::Damaged:
        return Fault::Damaged;
      case Kind::Busy:
        return Fault::Busy;
      case Kind::Unwritable:
        return Fault::Unwritable;
      case Kind::Unreadable:
        break;
    }
    return Fault::Unreadable;
  };
  PrivateCopy copy;
  sqlite3* db = nullptr;
  int rc = OpenReader(path_, access == Access::ReadWrite, copy, db, why);
  // Declared after copy and therefore destroyed before it: the connection closes first, then the
  // private folder is removed.
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close_v2(db); }
  } closer{db};
  if (rc != SQLITE_OK) return fault(rc, true);
  sqlite3_busy_timeout(db, static_cast<int>(busyTimeout_.count()));

  std::vector<std::string> check;
  if ((rc = Exec(db, "PRAGMA integrity_check", why, &check)) != SQLITE_OK) return fault(rc, true);
  // A sound database answers with the single row "ok"; otherwise the rows describe problems, and
  // the first goes into the warning.
  if (check != std::vector<std::string>{"ok"}) {
    why = "integrity check: " + (check.empty() ? std::string("no answer") : check.front());
    return Fault::Damaged;
  }
  std::vector<std::string> tables, objects;
  if ((rc = Exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", why,
                 &tables)) != SQLITE_OK ||
      (rc = Exec(db, "SELECT name FROM sqlite_master", why, &objects)) != SQLITE_OK) {
    return fault(rc, true);
  }
  if (tables.empty()) {
    // Only a database with no objects at all passes as fresh. One that holds other tables but no
    // prefs belongs to something else or has lost its table, so it is set aside rather than
    // written into.
    if (objects.empty()) return Fault::None;  // an empty database: a fresh store
    why = "it holds no preference table";
    return Fault::Damaged;
  }

  sqlite3_stmt* stmt = nullptr;
  if ((rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr)) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return fault(rc, true);
  }
  std::vector<PrefRow> rows;
  int skipped = 0;
  PrefRow row;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // A row that cannot be decoded is counted and passed over, so one odd row does not cost the
    // player the rest.
    if (StoreSalvage::DecodeRow(stmt, row)) {
      rows.push_back(std::move(row));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) {
    rc = sqlite3_extended_errcode(db);
    why = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fault(rc, true);
  if (skipped > 0) {
    Log::Warning("preference store " + path_.string() + ": ignored " + std::to_string(skipped) +
                 " row(s) of unknown type");
  }
  Put(std::move(rows), false);
  return Fault::None;
}

// Every fault return may leave db_ open, so the caller must Close before it does anything else
// with the file. Values already loaded are not touched.
PreferenceFile::Fault PreferenceFile::OpenWriter(std::string& why) {
  auto fault = [](int rc) {
    switch (KindOf(rc, false)) {
      case Kind::Damaged:
        return Fault::Damaged;
      case Kind::Busy:
        return Fault::Busy;
      default:
        return Fault::Unwritable;
    }
  };
  std::error_code ec;
  if (path_.has_parent_path()) {
    fs::create_directories(path_.parent_path(), ec);
    if (ec) {
      why = "cannot create its folder: " + ec.message();
      return Fault::Unwritable;
    }
  }
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return fault(rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Until the file proves writable, closing must not fold its log into it (the file may be
  // set aside next, and then byte for byte).
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
  std::vector<std::string> mode;
  if ((rc = Exec(db_, "PRAGMA journal_mode=WAL", why, &mode)) != SQLITE_OK) return fault(rc);
  if (mode != std::vector<std::string>{"wal"}) {
    why = "cannot keep a write-ahead log";
    return Fault::Unwritable;
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    // A file this process may write that SQLite still opens read-only has a header that
    // says so (a write version SQLite does not know): the header is damaged.
    if (::access(path_.c_str(), W_OK) == 0) {
      why = "its header marks it as read-only";
      return Fault::Damaged;
    }
    why = "the file is read-only";
    return Fault::Unwritable;
  }
  if ((rc = Exec(db_, "PRAGMA synchronous=FULL", why)) != SQLITE_OK) return fault(rc);
  // Taking the write lock once finds another writer now rather than at the first save.
  if ((rc = Exec(db_, "BEGIN IMMEDIATE", why)) != SQLITE_OK) return fault(rc);
  // For an existing store the schema statement changes nothing. If either step fails, the
  // transaction is rolled back so that the write lock is not kept.
  if ((rc = Exec(db_, kSchema, why)) != SQLITE_OK || (rc = Exec(db_, "COMMIT", why)) != SQLITE_OK) {
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return fault(rc);
  }
  // The file has proved writable, so from here a normal close may fold the log back into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Fault::None;
}

// Order matters: rows are recovered while the file is still in its place, then it is moved, and
// only then is a fresh store created under the old name. If a step fails, the recovered rows still
// go into memory and play continues read-only.
void PreferenceFile::Replace(const std::string& why, Access access) {
  std::vector<PrefRow> rows;
  {
    PrivateCopy copy;
    sqlite3* db = nullptr;
    std::string ignored;
    // The result is ignored on purpose: Recover gets whatever handle there is, possibly null,
    // along with the path.
    OpenReader(path_, access == Access::ReadWrite, copy, db, ignored);
    rows = StoreSalvage::Recover(db, path_);
    sqlite3_close_v2(db);
  }
  // ReadStored may have filled the map before OpenWriter found the damage; the recovered rows take
  // the place of those values.
  values_.clear();
  dirty_.clear();
  const std::string count = std::to_string(rows.size()) + " row(s)";
  const std::string damaged = "preference store " + path_.string() + " is damaged (" + why + ")";
  if (access == Access::ReadOnly) {
    Put(std::move(rows), false);
    readOnly_ = true;
    Log::Warning(damaged + "; showing the " + count + " that could still be read");
    return;
  }
  std::string target, error;
  if (!MoveAside(target, error)) {
    Put(std::move(rows), false);
    PlayReadOnly(damaged + " and cannot be moved aside (" + error + "); playing from the " + count +
                 " that could still be read");
    return;
  }
  std::string writeError;
  if (OpenWriter(writeError) != Fault::None) {
    Close();
    Put(std::move(rows), false);
    PlayReadOnly(damaged + "; moved aside as " + target + ", but a fresh store cannot be made (" +
                 writeError + "); playing from the " + count + " that could still be read");
    return;
  }
  // Counted before the rows are moved away. Put then marks them dirty, because the new table is
  // empty and the Flush below has to write each of them.
  salvaged_ = rows.size();
  Put(std::move(rows), true);
  Log::Warning(damaged + "; moved aside as " + target + "; " + count +
               " that could still be read were saved into a fresh store");
  Flush();
}

void PreferenceFile::PlayReadOnly(const std::string& warning) {
  readOnly_ = true;
  Log::Warning(warning + "; progress will not be saved until that is fixed");
}

// When a key comes twice, the later row wins. Rows loaded from a healthy store are put in as
// clean, since the file already has them; salvaged ones are queued for the fresh store.
void PreferenceFile::Put(std::vector<PrefRow> rows, bool dirty) {
  for (PrefRow& row : rows) {
    auto it = values_.find(row.key);
    // The key is moved only when it is new to the map, so the queue below copies it from the map
    // entry and not from the emptied row.
    if (it == values_.end()) it = values_.emplace(std::move(row.key), Entry{}).first;
    it->second.value = std::move(row.value);
    it->second.deleted = false;
    if (dirty && !it->second.dirty) {
      it->second.dirty = true;
      dirty_.push_back(it->first);
    }
  }
}

void PreferenceFile::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PreferenceFile::MoveAside(std::string& target, std::string& error) {
  const std::string base = path_.string() + ".corrupt-" + AtomicFile::UtcStamp();
  target = base;
  std::error_code ec;
  // A rename would replace an existing file, so a free name is looked for first: if the stamped
  // name is taken, "-2" is tried, then "-3".
  for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  // The main file goes first; if that fails, nothing has moved and the store is still whole under
  // its old name.
  fs::rename(path_, target, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // The companions keep SQLite's naming so the moved set still opens together.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = path_.string() + suffix;
    std::error_code ignored;
    if (fs::exists(from, ignored)) fs::rename(from, target + suffix, ignored);
  }
  return true;
}

// A deleted entry stays in the map until its DELETE is committed, and here it reads as absent.
const PreferenceFile::Value* PreferenceFile::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() || it->second.deleted ? nullptr : &it->second.value;
}

// The stored type has to match exactly: a key written as float 3.0 gives defaultValue here, not 3.
// The float and string readers follow the same rule.
std::int32_t PreferenceFile::ReadInt(std::string_view key, std::int32_t defaultValue) const {
  const Value* v = Find(key);
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceFile::ReadFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceFile::ReadString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool PreferenceFile::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void PreferenceFile::WriteInt(std::string_view key, std::int32_t value) { Write(key, value); }
void PreferenceFile::WriteFloat(std::string_view key, float value) { Write(key, value); }
void PreferenceFile::WriteString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}

// The dirty flag keeps each key in dirty_ at most once. Two writes and a delete of one key before
// a Flush leave one queue entry, and only the final state reaches the file. In read-only play the
// map still changes, so later reads see the new value.
void PreferenceFile::Write(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
  it->second.value = std::move(value);
  it->second.deleted = false;
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(it->first);
  }
}

void PreferenceFile::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.deleted) return;
  // Marked rather than erased, because Flush needs the entry to know that the row must go.
  // Deleting a row that was never saved is harmless in SQL.
  it->second.deleted = true;
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(it->first);
  }
}

// Saves the whole queue or none of it. On failure the entries stay dirty and queued, so the next
// call tries them again together with newer writes.
bool PreferenceFile::Flush() {
  // Tested before db_, because a store that failed to open has no connection either and would
  // otherwise be marked clean and reported as saved.
  if (readOnly_) return false;
  if (dirty_.empty()) return true;
  // Runs only once the changes are final. Deleted entries leave the map here, and the flag is
  // cleared so that the next write queues the key again.
  auto markClean = [this] {
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      if (it == values_.end()) continue;
      if (it->second.deleted)
        values_.erase(it);
      else
        it->second.dirty = false;
    }
    dirty_.clear();
  };
  if (!db_) {  // in memory by choice
    markClean();
    return true;
  }

  std::string error;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_stmt* drop = nullptr;
  // Takes the write lock up front, so a competing writer shows up here, after the busy timeout,
  // and not halfway through the rows.
  bool ok = Exec(db_, "BEGIN IMMEDIATE", error) == SQLITE_OK;
  if (ok && (sqlite3_prepare_v2(db_, kUpsert, -1, &stmt, nullptr) != SQLITE_OK ||
             sqlite3_prepare_v2(db_, kDelete, -1, &drop, nullptr) != SQLITE_OK)) {
    error = sqlite3_errmsg(db_);
    ok = false;
  }
  // Runs one bound statement and readies it for the next row.
  const auto run = [&](sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      ok = false;
    }
    // A statement must be reset before it can be bound again. Clearing also drops the pointers
    // into key and value, which were bound without a copy.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  };
  for (std::size_t i = 0; ok && i < dirty_.size(); ++i) {
    const std::string& key = dirty_[i];
    const Entry& entry = values_.at(key);
    if (entry.deleted) {
      // SQLITE_STATIC makes SQLite use the string in place; that holds because neither the queue
      // nor the map changes before the statement has run.
      sqlite3_bind_text(drop, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      run(drop);
      continue;
    }
    const Value& value = entry.value;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* iv = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int(stmt, 3, *iv);
    } else if (const auto* fv = std::get_if<float>(&value)) {
      sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
      // Every float fits a double exactly, so widening loses nothing.
      sqlite3_bind_double(stmt, 3, static_cast<double>(*fv));
    } else {
      const std::string& sv = std::get<std::string>(value);
      sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 3, sv.data(), static_cast<int>(sv.size()), SQLITE_STATIC);
    }
    run(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_finalize(drop);
  if (ok) ok = Exec(db_, "COMMIT", error) == SQLITE_OK;
  if (!ok) {
    std::string ignored;
    // If BEGIN itself failed there is no transaction to undo. A failed COMMIT can leave one open,
    // and the next BEGIN would then be refused.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK", ignored);
    // One warning per run of failures: saving is retried at each scene load, and the flag is
    // cleared by the next success.
    if (!flushFailing_) {
      Log::Warning("preference store " + path_.string() + " cannot save (" + error + "); " +
                   std::to_string(dirty_.size()) +
                   " write(s) stay pending and progress will not be saved until that is fixed");
    }
    flushFailing_ = true;
    return false;
  }
  if (flushFailing_) Log::Info("preference store " + path_.string() + " saves again");
  flushFailing_ = false;
  markClean();
  return true;
}

// Each key maps to an object naming its type, such as {"lives": {"int": 3}}, so an int 1 and a
// float 1 stay distinct. Unsaved writes are included and deleted keys left out.
std::string PreferenceFile::DumpJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, entry] : values_) {
    if (entry.deleted) continue;
    nlohmann::json typed = nlohmann::json::object();
    if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
      typed["int"] = *i;
    } else if (const auto* f = std::get_if<float>(&entry.value)) {
      if (std::isfinite(*f)) {
        // Through the shortest float text, so 0.1f dumps as 0.1, not 0.10000000149011612.
        const std::string text = FloatToText(*f);
        double d = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        typed["float"] = d;
      } else {
        // JSON has no way to write infinity or NaN, so they appear as null under "float".
        typed["float"] = nullptr;
      }
    } else {
      typed["string"] = std::get<std::string>(entry.value);
    }
    out[key] = std::move(typed);
  }
  // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
  // throw on such a string.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A scene change is a regular save point. The result can be dropped because a failed Flush keeps
// its queue for the next one.
void PreferenceFile::OnSceneLoaded(Scene& /*scene*/) { Flush(); }

void PreferenceFile::OnQuit() { Flush(); }

}  // namespace platform
