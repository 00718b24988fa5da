#include "platform/prefs/PreferenceFile.h"

#include "platform/system/AtomicFile.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/system/FloatText.h"

namespace platform {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Runs a statement that takes no parameters and returns the first column of every row.
bool Exec(sqlite3* db, const char* sql, std::string& error, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows) {
      const auto* text = sqlite3_column_text(stmt, 0);
      rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
  const int n = sqlite3_column_bytes(stmt, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

PreferenceFile::PreferenceFile(std::filesystem::path path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout) {
  if (path_.empty()) return;
  std::error_code ec;
  const bool existed = std::filesystem::exists(path_, ec);
  std::string why;
  if (Open(why)) return;
  Close();
  if (existed) {
    MoveAside(why);  // logs the one warning line
    if (Open(why)) return;
    Close();
  }
  failed_ = true;
  Log::Warning("preference store " + path_.string() + " cannot be created (" + why +
               "); keeping preferences in memory for this run");
}

PreferenceFile::~PreferenceFile() {
  if (!dirty_.empty()) Flush();
  Close();
}

PreferenceFile& PreferenceFile::Of(World& world) {
  if (auto* existing = world.GetSystem<PreferenceFile>()) return *existing;
  return world.AddSystem<PreferenceFile>();
}

std::filesystem::path PreferenceFile::DefaultDirectory() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  std::filesystem::path dir = base / "cranked";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Warning("cannot create " + dir.string() + ": " + ec.message());
  return dir;
}

bool PreferenceFile::Open(std::string& error) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
  std::vector<std::string> check;
  // journal_mode reads the header first, so a file that is not a database fails here.
  if (!Exec(db_, "PRAGMA journal_mode=WAL", error) ||
      !Exec(db_, "PRAGMA synchronous=FULL", error) ||
      !Exec(db_, "PRAGMA quick_check", error, &check) || !Exec(db_, kSchema, error)) {
    return false;
  }
  if (check != std::vector<std::string>{"ok"}) {
    error = "integrity check: " + (check.empty() ? std::string("no answer") : check.front());
    return false;
  }

  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  decltype(values_) loaded;
  int skipped = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = ColumnText(stmt, 0);
    const std::string kind = ColumnText(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v < std::numeric_limits<std::int32_t>::min() ||
          v > std::numeric_limits<std::int32_t>::max()) {
        ++skipped;
        continue;
      }
      loaded[std::move(key)] = Entry{static_cast<std::int32_t>(v)};
    } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      loaded[std::move(key)] = Entry{static_cast<float>(sqlite3_column_double(stmt, 2))};
    } else if (kind == "float" && type == SQLITE_NULL) {
      // SQLite stores a NaN double as NULL.
      loaded[std::move(key)] = Entry{std::numeric_limits<float>::quiet_NaN()};
    } else if (kind == "string" && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      loaded[std::move(key)] = Entry{ColumnText(stmt, 2)};
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  if (skipped > 0) {
    Log::Warning("preference store " + path_.string() + ": ignored " + std::to_string(skipped) +
                 " row(s) of unknown type");
  }
  values_ = std::move(loaded);
  dirty_.clear();
  return true;
}

void PreferenceFile::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PreferenceFile::MoveAside(const std::string& why) {
  const std::string base = path_.string() + ".corrupt-" + AtomicFile::UtcStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  std::filesystem::rename(path_, target, ec);
  if (ec) {
    Log::Warning("preference store " + path_.string() + " cannot be read (" + why +
                 ") and cannot be moved aside (" + ec.message() + ")");
    return;
  }
  // The companions keep SQLite's naming so the moved set still opens together.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path from = path_.string() + suffix;
    std::error_code ignored;
    if (std::filesystem::exists(from, ignored)) std::filesystem::rename(from, target + suffix, ignored);
  }
  Log::Warning("preference store " + path_.string() + " cannot be read (" + why +
               "); moved aside as " + target + " and starting fresh");
}

const PreferenceFile::Value* PreferenceFile::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second.value;
}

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

void PreferenceFile::Write(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
  it->second.value = std::move(value);
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(it->first);
  }
}

bool PreferenceFile::Flush() {
  if (failed_) return false;
  if (dirty_.empty()) return true;
  auto markClean = [this] {
    for (const std::string& key : dirty_) {
      if (auto it = values_.find(key); it != values_.end()) it->second.dirty = false;
    }
    dirty_.clear();
  };
  if (!db_) {  // in memory by choice
    markClean();
    return true;
  }

  std::string error;
  sqlite3_stmt* stmt = nullptr;
  bool ok = Exec(db_, "BEGIN IMMEDIATE", error);
  if (ok && sqlite3_prepare_v2(db_, kUpsert, -1, &stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    ok = false;
  }
  for (std::size_t i = 0; ok && i < dirty_.size(); ++i) {
    const std::string& key = dirty_[i];
    const Value& value = values_.at(key).value;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* iv = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int(stmt, 3, *iv);
    } else if (const auto* fv = std::get_if<float>(&value)) {
      sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
      sqlite3_bind_double(stmt, 3, static_cast<double>(*fv));
    } else {
      const std::string& sv = std::get<std::string>(value);
      sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 3, sv.data(), static_cast<int>(sv.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      ok = false;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  sqlite3_finalize(stmt);
  if (ok) ok = Exec(db_, "COMMIT", error);
  if (!ok) {
    std::string ignored;
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK", ignored);
    Log::Warning("preference store " + path_.string() + ": flush failed (" + error + "); " +
                 std::to_string(dirty_.size()) + " write(s) stay pending");
    return false;
  }
  markClean();
  return true;
}

std::string PreferenceFile::DumpJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, entry] : values_) {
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
        typed["float"] = nullptr;
      }
    } else {
      typed["string"] = std::get<std::string>(entry.value);
    }
    out[key] = std::move(typed);
  }
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PreferenceFile::OnSceneLoaded(Scene& /*scene*/) { Flush(); }

void PreferenceFile::OnQuit() { Flush(); }

}  // namespace platform
