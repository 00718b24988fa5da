#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/Curve.h"
#include "platform/math/Types.h"

namespace cranked {

// A designer data file is broken: the message names the file, the JSON path and the reason,
// e.g. "data/levels/03.json: /pieces/4/length: must be positive".
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The values a number of a data file may take: lo..hi, both ends included unless `openLow`
// (then lo itself is refused: "positive" is {0, hi, true}). Every number a loader reads
// names its range, so no value the game cannot handle (a radius of 1e30, a length of 2^63)
// gets past the load.
struct Range {
  double lo = 0.0, hi = 0.0;
  bool openLow = false;
  bool Contains(double v) const { return (openLow ? v > lo : v >= lo) && v <= hi; }
  std::string Describe() const;  // "0 to 500", "above 0, at most 500"
};
inline constexpr Range Positive(double hi) { return {0.0, hi, true}; }
inline constexpr Range Between(double lo, double hi) { return {lo, hi, false}; }

// Reads one node of a JSON data file, remembering where it is for error messages. Every
// accessor checks the type and the range and throws DataError otherwise, e.g.
// "data/levels/03.json: /pieces/4/length: 1e+30 is out of range (expected above 0, at most 500)".
class DataReader {
 public:
  // Data files are small: a larger file, or one nested deeper than this, is refused before
  // it is parsed.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static constexpr int kMaxDepth = 32;

  // Parses a whole file; throws DataError for a missing or oversized file or malformed JSON.
  static DataReader Load(const std::filesystem::path& file);
  // Reads JSON text as if it were `file` (tests, embedded defaults).
  static DataReader Parse(const std::string& text, const std::string& file);

  const std::string& file() const { return file_; }
  std::string path() const { return path_.empty() ? "/" : path_; }
  const nlohmann::json& node() const { return *node_; }

  bool Has(const std::string& key) const;
  DataReader At(const std::string& key) const;  // a field that must exist
  DataReader At(std::size_t index) const;       // an element of an array
  std::vector<DataReader> Items() const;        // this node must be an array
  std::vector<DataReader> Items(const std::string& key) const;
  // An array of at most `most` elements.
  std::vector<DataReader> Items(const std::string& key, std::size_t most) const;
  std::size_t Size() const;  // array or object size

  float Number(const std::string& key, Range range) const;
  float Number(const std::string& key, float fallback, Range range) const;  // optional field
  int Int(const std::string& key, Range range) const;
  int Int(const std::string& key, int fallback, Range range) const;
  bool Bool(const std::string& key) const;
  bool Bool(const std::string& key, bool fallback) const;
  std::string String(const std::string& key) const;
  std::string String(const std::string& key, const std::string& fallback) const;
  // One of `choices`.
  std::string Choice(const std::string& key, const std::vector<std::string>& choices) const;
  std::string Choice(const std::string& key, const std::vector<std::string>& choices,
                     const std::string& fallback) const;
  // Each component in `range`.
  platform::Vector2 Vec2(const std::string& key, Range range) const;
  platform::Vector3 Vec3(const std::string& key, Range range) const;
  platform::Vector3 Vec3(const std::string& key, platform::Vector3 fallback, Range range) const;
  // "#RRGGBB" or "#RRGGBBAA".
  platform::Color Color(const std::string& key) const;
  platform::Color Color(const std::string& key, platform::Color fallback) const;

  // A designer curve in either form platform::Curve reads ([[t, v], ...] or keyframes), its
  // key times in `times`, its values in `values` and its finite tangents in `tangents`.
  platform::Curve Curve(const std::string& key, Range times, Range values, Range tangents) const;

  // This node as a value.
  float AsNumber(Range range) const;
  std::string AsString() const;

  [[noreturn]] void Fail(const std::string& reason) const;
  [[noreturn]] void Fail(const std::string& key, const std::string& reason) const;

 private:
  DataReader(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node, std::string file,
             std::string path);
  const nlohmann::json& Field(const std::string& key) const;

  std::shared_ptr<const nlohmann::json> root_;  // keeps the document alive
  const nlohmann::json* node_;
  std::string file_;
  std::string path_;
};

}  // namespace cranked
