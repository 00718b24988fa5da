#pragma once
// The device's preference store: typed values under case-sensitive keys, kept in memory and
// made durable in one SQLite file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/WorldSystem.h"

struct sqlite3;

namespace platform {

class World;

class PreferenceFile : public WorldSystem {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  // Opens (or creates, with its folder) the store at `path`; an empty path keeps the store in
  // memory only. A file SQLite cannot open or read (not a database, damaged, locked for
  // longer than `busyTimeout`) is renamed to "<name>.corrupt-<UTC timestamp>" (its -wal and
  // -shm companions likewise) with one warning line, and a fresh store starts in its place.
  // If even a fresh file cannot be made, the store works in memory and Flush reports false.
  explicit PreferenceFile(std::filesystem::path path = {},
                          std::chrono::milliseconds busyTimeout = kBusyTimeout);
  ~PreferenceFile() override;  // flushes what is pending
  PreferenceFile(const PreferenceFile&) = delete;
  PreferenceFile& operator=(const PreferenceFile&) = delete;

  // The world's store, adding an in-memory one when it has none (tests need no set-up). A
  // run that persists adds its file-backed store before anything asks for one.
  static PreferenceFile& Of(World& world);
  // $XDG_DATA_HOME/cranked/ when that variable holds an absolute path, else
  // ~/.local/share/cranked/; created if missing.
  static std::filesystem::path DefaultDirectory();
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

  // Commits every pending write in one transaction. True when nothing is left pending (or
  // the store is in memory by choice); on failure the writes stay pending for the next
  // flush and one warning line says why.
  bool Flush();
  std::size_t pendingWrites() const { return dirty_.size(); }
  const std::filesystem::path& path() const { return path_; }
  // True when the store has a working file behind it.
  bool persistent() const { return db_ != nullptr; }

  // Every key with its typed value, e.g. {"coins": {"int": 500}, "x": {"float": 1.5}}; keys
  // sorted; floats written as their shortest text (non-finite ones as null); text that is
  // not UTF-8 has its bad bytes replaced by U+FFFD.
  std::string DumpJson() const;

  void OnSceneLoaded(Scene& scene) override;
  void OnQuit() override;

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Entry {
    Value value;
    bool dirty = false;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  bool Open(std::string& error);  // opens path_, loads every row; false if the file is unusable
  void Close();
  void MoveAside(const std::string& why);  // renames the unusable file and its companions
  void Write(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;

  std::filesystem::path path_;
  std::chrono::milliseconds busyTimeout_;
  sqlite3* db_ = nullptr;
  bool failed_ = false;   // a path was given but no file could be used
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
  std::vector<std::string> dirty_;  // keys written since the last successful flush
};

}  // namespace platform
