#pragma once
// Reading preference rows out of a store file, whole or damaged.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A stored value keeps its type: 32-bit int, 32-bit float or text.
using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefRow {
  std::string key;
  PrefValue value;
};

class StoreSalvage {
 public:
  // Decodes the current row of a "SELECT key, kind, value" statement. False for a row whose
  // kind and value do not agree (or an int beyond 32 bits): such a row is not a preference.
  static bool DecodeRow(sqlite3_stmt* stmt, PrefRow& row);

  // Every row that can still be read from a damaged store: first through SQLite on `db`
  // (an open, read-only connection to it; may be null), in key order and then backwards
  // from the end, each scan stopping at the first unreadable page; then by walking the
  // pages of the file at `file` itself and decoding every cell of every b-tree page that
  // holds a preference row (pages on the free list and cells that do not decode are
  // skipped). A key SQLite answered keeps SQLite's value. Never throws; bounded by the
  // size of the file.
  static std::vector<PrefRow> Recover(sqlite3* db, const std::filesystem::path& file);

  // Just the page walk of Recover (what is left when SQLite cannot read the file at all).
  static std::vector<PrefRow> ScanPages(const std::filesystem::path& file);
};

}  // namespace platform
