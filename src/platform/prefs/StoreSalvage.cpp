/*
 * Recovers typed preference rows by two routes that share one acceptance rule: the kind text must
 * agree with the value's storage type. Recover asks SQLite first and then adds keys found by
 * ScanPages, which reads the raw file, settles on a page size and runs a PageWalk for it. The walk
 * marks free pages, reassembles each index cell's payload and passes it to DecodeRecord. Sizes and
 * offsets taken from the file are checked against the page or payload before use, because the
 * input may be damaged.
 */
#include "platform/prefs/StoreSalvage.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

// A damaged store larger than this is walked only this far (a real one is a few pages).
constexpr std::size_t kMaxScanBytes = 256u << 20;
// No preference row comes near this; a larger payload size is a damaged cell.
constexpr std::uint64_t kMaxPayload = 16u << 20;

// SQLite keeps the rows of a WITHOUT ROWID table in an index b-tree, where interior cells carry
// full records too. Reading leaves alone would lose those rows.
constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kIndexLeaf = 0x0A;

// Copies by length, so embedded zero bytes survive, and the copy outlives the next step of the
// statement. SQLite gives a null pointer for an empty blob or NULL, which becomes an empty string.
std::string ColumnBytes(sqlite3_stmt* stmt, int col) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
  const int n = sqlite3_column_bytes(stmt, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The bytes of a file, as far as they can be read.
struct Bytes {
  // Borrowed: the buffer must outlive this view and whatever reads through it.
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;

  // Big-endian read with no bounds check; the caller must know that at + n lies inside the data.
  // Bytes 10 00 (hex) with n = 2 give 4096.
  std::uint32_t Be(std::size_t at, int n) const {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | data[at + static_cast<std::size_t>(i)];
    return v;
  }
  // SQLite's varint (1 to 9 bytes, big-endian, 7 bits a byte, the ninth byte whole).
  // Returns the bytes used, or 0 when it runs past `end`.
  std::size_t Varint(std::size_t at, std::size_t end, std::uint64_t& v) const {
    v = 0;
    for (std::size_t i = 0; i < 9; ++i) {
      if (at + i >= end) return 0;
      const std::uint8_t b = data[at + i];
      if (i == 8) {
        v = (v << 8) | b;
        return 9;
      }
      // The high bit means another byte follows. Bytes 81 00 (hex) give 1, then 1 * 128 + 0 = 128,
      // using two bytes.
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return i + 1;
    }
    return 0;
  }
};

// One record's column: its serial type and where its bytes sit in the payload.
struct Column {
  std::uint64_t type = 0;
  std::size_t at = 0, size = 0;
};

std::size_t SerialSize(std::uint64_t t, bool& ok) {
  ok = true;
  static constexpr std::size_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  if (t <= 9) return kFixed[t];
  // SQLite reserves these two types, so a record holding one is refused.
  if (t == 10 || t == 11) {
    ok = false;
    return 0;
  }
  // From 12 up, even types are blobs and odd ones text, with the length encoded in the type: 23
  // means text of (23 - 12) / 2 = 5 bytes.
  return static_cast<std::size_t>((t - 12) / 2);
}

bool IsText(std::uint64_t t) { return t >= 13 && (t & 1); }
bool IsInteger(std::uint64_t t) { return (t >= 1 && t <= 6) || t == 8 || t == 9; }

std::int64_t IntegerValue(const std::string& payload, const Column& c) {
  if (c.type == 8) return 0;
  if (c.type == 9) return 1;
  // Types 1 to 6 have at least one byte, so this read is valid once DecodeRecord has checked the
  // column's extent. Bytes FF 38 (hex) start at -1, then -256 | 56 gives -200.
  std::int64_t v = static_cast<std::int8_t>(payload[c.at]);  // sign from the first byte
  for (std::size_t i = 1; i < c.size; ++i) v = (v * 256) | static_cast<std::uint8_t>(payload[c.at + i]);
  return v;
}

// A record of exactly (key text, kind text, value) that agrees with its kind.
std::optional<PrefRow> DecodeRecord(const std::string& payload) {
  const Bytes b{reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()};
  std::uint64_t headerSize = 0;
  std::size_t n = b.Varint(0, b.size, headerSize);
  // The header size counts its own varint, so it cannot be smaller than n. Bounding it by the
  // payload also keeps the later b.size - body from wrapping.
  if (n == 0 || headerSize > b.size || headerSize < n) return std::nullopt;
  Column cols[3];
  std::size_t count = 0, at = n, body = static_cast<std::size_t>(headerSize);
  // Walks types in the header and values in the body side by side. For ("coins", "int", 500) the
  // header is 04 17 13 02 (hex), so the values start at 4, 9 and 12 and have sizes 5, 3 and 2.
  while (at < headerSize) {
    std::uint64_t t = 0;
    const std::size_t used = b.Varint(at, static_cast<std::size_t>(headerSize), t);
    if (used == 0 || count == 3) return std::nullopt;
    bool ok = true;
    const std::size_t size = SerialSize(t, ok);
    if (!ok || size > b.size - body) return std::nullopt;
    cols[count++] = Column{t, body, size};
    body += size;
    at += used;
  }
  if (count != 3 || !IsText(cols[0].type) || !IsText(cols[1].type)) return std::nullopt;
  PrefRow row;
  row.key = payload.substr(cols[0].at, cols[0].size);
  const std::string_view kind(payload.data() + cols[1].at, cols[1].size);
  const Column& v = cols[2];
  if (kind == "int" && IsInteger(v.type)) {
    const std::int64_t i = IntegerValue(payload, v);
    if (!FitsInt32(i)) return std::nullopt;
    row.value = static_cast<std::int32_t>(i);
  } else if (kind == "float" && v.type == 7) {
    // The double is stored big-endian; building the integer by shifts and copying its bits avoids
    // depending on the host's byte order.
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<std::uint8_t>(payload[v.at + i]);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    row.value = static_cast<float>(d);
  } else if (kind == "float" && IsInteger(v.type)) {
    // A whole number may be stored under an integer type, so a float row can arrive this way.
    row.value = static_cast<float>(IntegerValue(payload, v));
  } else if (kind == "float" && v.type == 0) {
    row.value = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
  } else if (kind == "string" && v.type >= 12) {
    row.value = payload.substr(v.at, v.size);
  } else {
    return std::nullopt;
  }
  return row;
}

// Visits pages in file order instead of following child pointers, so a broken parent does not hide
// its children. Pages count from 1, and a partial page at the end is left out, which keeps offsets
// below usable_ inside the buffer. Needs at least one whole page.
class PageWalk {
 public:
  PageWalk(const Bytes& file, std::size_t pageSize, std::size_t usable)
      : f_(file), pageSize_(pageSize), usable_(usable), pages_(file.size / pageSize) {}

  std::vector<PrefRow> Rows() {
    MarkFreelist();
    std::vector<PrefRow> rows;
    for (std::size_t p = 1; p <= pages_; ++p) {
      if (!free_.contains(p)) ReadPage(p, rows);
    }
    return rows;
  }

 private:
  std::size_t Base(std::size_t page) const { return (page - 1) * pageSize_; }

  // Free pages keep old cells; a value there may be stale, so they are left out.
  void MarkFreelist() {
    std::size_t trunk = f_.Be(32, 4);
    for (std::size_t guard = 0; trunk >= 1 && trunk <= pages_ && guard < pages_; ++guard) {
      // A trunk seen before means the list loops, so the walk ends there.
      if (!free_.insert(trunk).second) break;
      const std::size_t base = Base(trunk);
      const std::size_t leaves = f_.Be(base + 4, 4);
      // The leaf count may be damaged, so it is also capped by the page: with 4096 usable bytes at
      // most (4096 - 8) / 4 = 1022 entries are read.
      for (std::size_t i = 0; i < leaves && 8 + 4 * (i + 1) <= usable_; ++i) {
        const std::size_t leaf = f_.Be(base + 8 + 4 * i, 4);
        if (leaf >= 1 && leaf <= pages_) free_.insert(leaf);
      }
      trunk = f_.Be(base, 4);
    }
  }

  void ReadPage(std::size_t page, std::vector<PrefRow>& rows) const {
    const std::size_t base = Base(page);
    // Page 1 starts with the 100-byte file header, yet its cell offsets still count from the start
    // of the page, hence both base and header.
    const std::size_t header = base + (page == 1 ? 100 : 0);
    const std::uint8_t type = f_.data[header];
    if (type != kIndexLeaf && type != kIndexInterior) return;
    const std::size_t headerSize = type == kIndexLeaf ? 8 : 12;
    const std::size_t cells = f_.Be(header + 3, 2);
    const std::size_t pointers = header + headerSize;
    if (pointers + 2 * cells > base + usable_) return;
    for (std::size_t i = 0; i < cells; ++i) {
      const std::size_t offset = f_.Be(pointers + 2 * i, 2);
      // A cell cannot begin inside the header or pointer array. A bad pointer skips one cell and
      // leaves the others readable.
      if (offset < pointers + 2 * cells - base || offset >= usable_) continue;
      std::string payload;
      // An interior cell starts with a 4-byte child page number, ahead of the payload size.
      if (!CellPayload(base, offset + (type == kIndexInterior ? 4 : 0), payload)) continue;
      if (auto row = DecodeRecord(payload)) rows.push_back(std::move(*row));
    }
  }

  // An index cell: payload size, the local part, then (if it spills) an overflow chain.
  bool CellPayload(std::size_t base, std::size_t offset, std::string& out) const {
    if (offset >= usable_) return false;
    const std::size_t end = base + usable_;
    std::uint64_t total = 0;
    const std::size_t used = f_.Varint(base + offset, end, total);
    if (used == 0 || total == 0 || total > kMaxPayload) return false;
    const std::size_t u = usable_;
    // SQLite's rule for how much of an index payload stays on the page. With 4096 usable bytes,
    // maxLocal is 1002 and minLocal 489. A payload of 5000 gives k = 489 + 4511 % 4092 = 908, kept
    // locally, with 4092 bytes filling one overflow page. One of 2000 gives k = 2000, over the
    // limit, so 489 stay.
    const std::size_t maxLocal = (u - 12) * 64 / 255 - 23;
    const std::size_t minLocal = (u - 12) * 32 / 255 - 23;
    std::size_t local = static_cast<std::size_t>(total);
    if (total > maxLocal) {
      const std::size_t k = minLocal + (static_cast<std::size_t>(total) - minLocal) % (u - 4);
      local = k <= maxLocal ? k : minLocal;
    }
    const std::size_t start = base + offset + used;
    const bool spills = local < total;
    if (start + local + (spills ? 4 : 0) > end) return false;
    out.assign(reinterpret_cast<const char*>(f_.data + start), local);
    if (!spills) return true;
    std::size_t next = f_.Be(start + local, 4);
    // Each overflow page begins with the next page's number. The declared total ends the chain,
    // and the guard stops one that loops. A chain that breaks early rejects the whole cell, so no
    // truncated value is returned.
    for (std::size_t guard = 0; out.size() < total; ++guard) {
      if (next < 1 || next > pages_ || guard >= pages_) return false;
      const std::size_t page = Base(next);
      const std::size_t take = std::min<std::size_t>(u - 4, static_cast<std::size_t>(total) - out.size());
      out.append(reinterpret_cast<const char*>(f_.data + page + 4), take);
      next = f_.Be(page, 4);
    }
    return true;
  }

  const Bytes& f_;
  std::size_t pageSize_, usable_, pages_;
  std::unordered_set<std::size_t> free_;
};

// Rows SQLite can still give, one scan per direction; each stops at the first failure.
void ScanSql(sqlite3* db, std::unordered_map<std::string, PrefValue>& found, std::vector<PrefRow>& rows) {
  // With an unreadable page in the middle, the ascending scan yields the keys before it and the
  // descending scan those after it.
  for (const char* sql : {"SELECT key, kind, value FROM prefs ORDER BY key",
                          "SELECT key, kind, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return;
    }
    PrefRow row;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Decoding comes first, so a row that fails does not claim its key and the page walk can
      // still supply it.
      if (StoreSalvage::DecodeRow(stmt, row) && found.emplace(row.key, row.value).second) rows.push_back(row);
    }
    sqlite3_finalize(stmt);
  }
}

}  // namespace

bool StoreSalvage::DecodeRow(sqlite3_stmt* stmt, PrefRow& row) {
  row.key = ColumnBytes(stmt, 0);
  const std::string kind = ColumnBytes(stmt, 1);
  // The type is read before the value is fetched, since SQLite's column accessors may convert the
  // value in place. On a false return, row.key has already been overwritten.
  const int type = sqlite3_column_type(stmt, 2);
  if (kind == "int" && type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (!FitsInt32(v)) return false;
    row.value = static_cast<std::int32_t>(v);
  } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    row.value = static_cast<float>(sqlite3_column_double(stmt, 2));
  } else if (kind == "float" && type == SQLITE_NULL) {
    row.value = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a NaN double as NULL
  } else if (kind == "string" && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
    row.value = ColumnBytes(stmt, 2);
  } else {
    return false;
  }
  return true;
}

std::vector<PrefRow> StoreSalvage::ScanPages(const std::filesystem::path& file) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    bytes.resize(kMaxScanBytes);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  const Bytes f{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  // 512 is SQLite's smallest page, and this also makes the header fields read below and in the
  // walk present.
  if (f.size < 512) return {};
  // The header's page size when it is sane, else every size SQLite allows (keeping the
  // walk that finds most rows).
  std::vector<std::size_t> sizes;
  std::size_t reserved = 0;
  if (std::memcmp(f.data, "SQLite format 3", 16) == 0) {
    // The two-byte field cannot hold 65536, so SQLite writes 1 for it.
    const std::size_t s = f.Be(16, 2) == 1 ? 65536 : f.Be(16, 2);
    if (s >= 512 && s <= 65536 && (s & (s - 1)) == 0) sizes.push_back(s);
    // Bytes set aside at the end of each page; cells and overflow data stop before them.
    reserved = f.data[20];
  }
  if (sizes.empty()) sizes = {4096, 512, 1024, 2048, 8192, 16384, 32768, 65536};
  std::vector<PrefRow> best;
  for (const std::size_t size : sizes) {
    // SQLite requires at least 480 usable bytes, which also keeps the local-size arithmetic in
    // CellPayload from going below zero.
    if (size > f.size || size - reserved < 480) continue;
    std::vector<PrefRow> rows = PageWalk(f, size, size - reserved).Rows();
    // Strictly more rows are needed to win, so a tie keeps the size tried earlier.
    if (rows.size() > best.size()) best = std::move(rows);
  }
  return best;
}

std::vector<PrefRow> StoreSalvage::Recover(sqlite3* db, const std::filesystem::path& file) {
  std::unordered_map<std::string, PrefValue> found;
  std::vector<PrefRow> rows;
  if (db) ScanSql(db, found, rows);
  for (PrefRow& row : ScanPages(file)) {
    // The first row seen for a key wins, so SQLite's answers outrank walked ones and duplicates
    // among pages collapse.
    if (found.emplace(row.key, row.value).second) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace platform
