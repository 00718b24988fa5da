#pragma once
// The device's preference store: typed values under case-sensitive keys, kept in memory and
// made durable in one SQLite file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/prefs/FolderLock.h"
#include "platform/prefs/StoreSalvage.h"

struct sqlite3;

namespace platform {

class World;

class PreferenceFile : public WorldSystem {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  // ReadWrite plays and saves; ReadOnly only looks (it never creates, moves or changes a
  // file or folder, and every write stays in memory).
  enum class Access { ReadWrite, ReadOnly };

  // Opens (or creates, with its folder) the store at `path`; an empty path keeps the store in
  // memory only. Every existing file gets SQLite's full integrity check first. Then:
  // - a file SQLite reports as damaged (not a database, malformed, failing the check, not
  //   holding a preference table) has every row that can still be read copied into a fresh
  //   store, and is renamed to "<name>.corrupt-<UTC timestamp>" (its -wal and -shm
  //   companions likewise); one warning line says so and how many rows were saved;
  // - a file held locked by another process for longer than `busyTimeout` throws
  //   StoreInUseError: nothing is changed;
  // - a file that can be read but not written (full disk, read-only file or folder, an I/O
  //   error setting up its log) plays from what is stored, read-only, with one warning line
  //   that progress will not be saved until the cause is fixed; a file that cannot even be
  //   read (permissions) plays from nothing the same way. Nothing is moved or overwritten.
  explicit PreferenceFile(std::filesystem::path path = {},
                          std::chrono::milliseconds busyTimeout = kBusyTimeout,
                          Access access = Access::ReadWrite);
  ~PreferenceFile() override;  // flushes what is pending
  PreferenceFile(const PreferenceFile&) = delete;
  PreferenceFile& operator=(const PreferenceFile&) = delete;

  // The world's store, adding an in-memory one when it has none (tests need no set-up). A
  // run that persists adds its file-backed store before anything asks for one.
  static PreferenceFile& Of(World& world);
  // $XDG_DATA_HOME/cranked/ when that variable holds an absolute path, else
  // ~/.local/share/cranked/; created if missing unless `create` is false.
  static std::filesystem::path DefaultDirectory(bool create = true);
  static std::filesystem::path DefaultPath() { return DefaultDirectory() / kFileName; }

  // Reads answer the last write in this run or what was stored; an absent key, or one that
  // holds another type, answers `defaultValue`.
  std::int32_t ReadInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float ReadFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string ReadString(std::string_view key, std::string_view defaultValue = {}) const;
  // Writes are visible at once and durable after the next Flush. Writing another type
  // replaces the key's value and type.
  void WriteInt(std::string_view key, std::int32_t value);
  void WriteFloat(std::string_view key, float value);
  void WriteString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  // Removes the key: it reads as absent at once and is gone from the file after the next
  // Flush. Nothing happens for an absent key.
  void DeleteKey(std::string_view key);

  // Commits every pending write in one transaction. True when nothing is left pending (or
  // the store is in memory by choice). On failure (a full disk) the writes stay pending for
  // the next flush; the first failure in a row logs one warning line. A read-only store
  // answers false and writes nothing.
  bool Flush();
  std::size_t pendingWrites() const { return dirty_.size(); }
  const std::filesystem::path& path() const { return path_; }
  // True when the store has a writable file behind it.
  bool persistent() const { return db_ != nullptr; }
  // True when a path was given but nothing will be saved to it this run.
  bool readOnly() const { return readOnly_; }
  // Rows copied out of a damaged file when this store replaced it.
  std::size_t salvagedRows() const { return salvaged_; }

  // Every key with its typed value, e.g. {"coins": {"int": 500}, "x": {"float": 1.5}}; keys
  // sorted; floats written as their shortest text (non-finite ones as null); text that is
  // not UTF-8 has its bad bytes replaced by U+FFFD.
  std::string DumpJson() const;

  void OnSceneLoaded(Scene& scene) override;
  void OnQuit() override;

 private:
  using Value = PrefValue;
  struct Entry {
    Value value;
    bool dirty = false;
    bool deleted = false;  // removed in this run; its row goes at the next flush
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  enum class Fault { None, Damaged, Busy, Unwritable, Unreadable };

  Fault ReadStored(std::string& why, Access access);    // validates the existing file, loads its rows
  Fault OpenWriter(std::string& why);                   // opens path_ for writing (db_)
  void Replace(const std::string& why, Access access);  // salvages and sets aside a damaged file
  void PlayReadOnly(const std::string& warning);
  void Close();
  bool MoveAside(std::string& target, std::string& error);
  void Put(std::vector<PrefRow> rows, bool dirty);
  void Write(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;

  std::filesystem::path path_;
  std::chrono::milliseconds busyTimeout_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;      // a path was given but this run saves nothing to it
  bool flushFailing_ = false;  // the last flush failed (its warning is out)
  std::size_t salvaged_ = 0;
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
  std::vector<std::string> dirty_;  // keys written or deleted since the last successful flush
};

}  // namespace platform
