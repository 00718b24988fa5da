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

// Reads one node of a JSON data file, remembering where it is for error messages. Every
// accessor checks the type (and range where asked) and throws DataError otherwise.
class DataReader {
 public:
  // Parses a whole file; throws DataError for a missing file or malformed JSON.
  static DataReader Load(const std::filesystem::path& file);
  // Reads JSON text as if it were `file` (tests, embedded defaults).
  static DataReader Parse(const std::string& text, const std::string& file);

  const std::string& file() const { return file_; }
  std::string path() const { return path_.empty() ? "/" : path_; }
  const nlohmann::json& node() const { return *node_; }

  bool Has(const std::string& key) const;
  DataReader At(const std::string& key) const;     // a field that must exist
  DataReader At(std::size_t index) const;          // an element of an array
  std::vector<DataReader> Items() const;           // this node must be an array
  std::vector<DataReader> Items(const std::string& key) const;
  std::size_t Size() const;                         // array or object size

  float Number(const std::string& key) const;
  float Number(const std::string& key, float fallback) const;  // optional field
  float Positive(const std::string& key) const;
  float NonNegative(const std::string& key) const;
  int Int(const std::string& key) const;
  int Int(const std::string& key, int fallback) const;
  bool Bool(const std::string& key) const;
  bool Bool(const std::string& key, bool fallback) const;
  std::string String(const std::string& key) const;
  std::string String(const std::string& key, const std::string& fallback) const;
  // One of `choices`.
  std::string Choice(const std::string& key, const std::vector<std::string>& choices) const;
  std::string Choice(const std::string& key, const std::vector<std::string>& choices,
                     const std::string& fallback) const;
  platform::Vector2 Vec2(const std::string& key) const;
  platform::Vector3 Vec3(const std::string& key) const;
  platform::Vector3 Vec3(const std::string& key, platform::Vector3 fallback) const;
  // "#RRGGBB" or "#RRGGBBAA".
  platform::Color Colour(const std::string& key) const;
  platform::Color Colour(const std::string& key, platform::Color fallback) const;

  // A designer curve in either form platform::Curve reads ([[t, v], ...] or keyframes).
  platform::Curve Curve(const std::string& key) const;

  // This node as a value.
  float AsNumber() const;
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
