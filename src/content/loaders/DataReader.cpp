/*
 * Parses a data file or text into one shared JSON document and hands out range-checked values from
 * it. Load measures and reads the file, then passes its text to Parse, which applies the size and
 * depth limits before parsing and returns a reader at the root. From there At and Items step to
 * child nodes, and each child shares the document and lengthens the path that a DataError will
 * show. Overloads with a fallback return it only when Has finds no such key; a present but wrong
 * value still throws.
 */
#include "content/loaders/DataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace cranked {

using nlohmann::json;

namespace {

// Six significant digits keep messages short: 0.5 stays "0.5" and a huge value turns to exponent
// form such as "1e+30".
std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// The deepest nesting of arrays and objects in JSON text (brackets inside strings do not
// count), so a pathological file is refused before the recursive parse sees it.
int Depth(const std::string& text) {
  // Kinds of bracket are not matched against each other here, since json::parse rejects a mismatch
  // later. For {"a": [1, "["]} the result is 2, because the quoted bracket is skipped.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string Range::Describe() const {
  if (openLow) return "above " + Shown(lo) + ", at most " + Shown(hi);
  return Shown(lo) + " to " + Shown(hi);
}

// `node` must point into the document that `root` owns: the raw pointer stays valid only because
// root_ is held beside it.
DataReader::DataReader(std::shared_ptr<const json> root, const json* node, std::string file, std::string path)
    : root_(std::move(root)), node_(node), file_(std::move(file)), path_(std::move(path)) {}

DataReader DataReader::Load(const std::filesystem::path& file) {
  // The error_code overloads report trouble through `ec` instead of throwing filesystem_error, so
  // callers see DataError here.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw DataError(file.string() + ": cannot be read (missing or not a file)");
  const auto size = std::filesystem::file_size(file, ec);
  // Refuses an oversized file before its bytes are loaded. If the size query itself fails, this
  // test is skipped and Parse applies the same limit to the text that was read.
  if (!ec && size > kMaxFileBytes)
    throw DataError(file.string() + ": is " + std::to_string(size) +
                    " bytes, more than a data file may hold (" + std::to_string(kMaxFileBytes) + ")");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(file.string() + ": cannot be read (missing or not a file)");
  std::stringstream text;
  // An empty file yields an empty string, which Parse then reports as invalid JSON.
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

DataReader DataReader::Parse(const std::string& text, const std::string& file) {
  if (text.size() > kMaxFileBytes)
    throw DataError(file + ": is " + std::to_string(text.size()) +
                    " bytes, more than a data file may hold (" + std::to_string(kMaxFileBytes) + ")");
  // Exactly kMaxDepth levels still pass; one more throws.
  if (Depth(text) > kMaxDepth)
    throw DataError(file + ": nests arrays and objects deeper than " + std::to_string(kMaxDepth) + " levels");
  auto root = std::make_shared<json>();
  // parse_error derives from json::exception, so it has to be caught first; only it carries the
  // byte position.
  try {
    *root = json::parse(text);
  } catch (const json::parse_error& e) {
    throw DataError(file + ": not valid JSON (byte " + std::to_string(e.byte) + "): " + e.what());
  } catch (const json::exception& e) {  // e.g. a number too large for a double (1e999)
    throw DataError(file + ": not valid JSON: " + e.what());
  }
  // Taken before the call because moving `root` into the argument empties it, and arguments have
  // no fixed evaluation order. The move passes on ownership without relocating the document, so
  // the pointer stays good.
  const json* node = root.get();
  return DataReader(std::move(root), node, file, "");
}

void DataReader::Fail(const std::string& reason) const {
  throw DataError(file_ + ": " + path() + ": " + reason);
}

// Uses the raw path_ rather than path(), so a field of the root reads "/bicycles" and not
// "//bicycles".
void DataReader::Fail(const std::string& key, const std::string& reason) const {
  throw DataError(file_ + ": " + path_ + "/" + key + ": " + reason);
}

// False for a node that is not an object too, so an optional field read from such a node gives its
// fallback.
bool DataReader::Has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

// The reference points into the shared document and is valid only while some reader keeps it
// alive. Testing the type first makes a wrong node report its real type instead of a missing key.
const json& DataReader::Field(const std::string& key) const {
  if (!node_->is_object()) Fail("expected an object, found " + std::string(node_->type_name()));
  auto it = node_->find(key);
  if (it == node_->end()) Fail(key, "missing");
  return *it;
}

// The child holds its own share of the document, so it may outlive the reader it came from.
DataReader DataReader::At(const std::string& key) const {
  return DataReader(root_, &Field(key), file_, path_ + "/" + key);
}

DataReader DataReader::At(std::size_t index) const {
  if (!node_->is_array()) Fail("expected an array, found " + std::string(node_->type_name()));
  // The const operator[] of a JSON array does no bounds check, so the index must be tested before
  // it is used.
  if (index >= node_->size()) Fail("has no element " + std::to_string(index));
  return DataReader(root_, &(*node_)[index], file_, path_ + "/" + std::to_string(index));
}

std::vector<DataReader> DataReader::Items() const {
  if (!node_->is_array()) Fail("expected an array, found " + std::string(node_->type_name()));
  std::vector<DataReader> out;
  out.reserve(node_->size());
  for (std::size_t i = 0; i < node_->size(); ++i) out.push_back(At(i));
  return out;
}

std::vector<DataReader> DataReader::Items(const std::string& key) const { return At(key).Items(); }

std::vector<DataReader> DataReader::Items(const std::string& key, std::size_t most) const {
  const DataReader list = At(key);
  // Size also counts an object's members, so the limit is applied to arrays only; anything else
  // falls through to Items, which names the wrong type. The limit is tested before a reader is
  // built for each element.
  if (list.node().is_array() && list.Size() > most)
    list.Fail("holds " + std::to_string(list.Size()) + " entries, at most " + std::to_string(most));
  return list.Items();
}

std::size_t DataReader::Size() const { return node_->size(); }

// Accepts 5 and 5.0 alike. The range is tested on the double, before narrowing to float, so the
// message shows the number as read.
float DataReader::AsNumber(Range range) const {
  if (!node_->is_number()) Fail("expected a number, found " + std::string(node_->type_name()));
  const double d = node_->get<double>();
  if (!std::isfinite(d) || !range.Contains(d))
    Fail(Shown(d) + " is out of range (expected " + range.Describe() + ")");
  return static_cast<float>(d);
}

std::string DataReader::AsString() const {
  if (!node_->is_string()) Fail("expected a string, found " + std::string(node_->type_name()));
  return node_->get<std::string>();
}

float DataReader::Number(const std::string& key, Range range) const { return At(key).AsNumber(range); }

// The fallback is returned as given, without a range check.
float DataReader::Number(const std::string& key, float fallback, Range range) const {
  return Has(key) ? Number(key, range) : fallback;
}

// Stricter than AsNumber: 5.0 is stored as floating point and refused, even though its value is
// whole.
int DataReader::Int(const std::string& key, Range range) const {
  const json& v = Field(key);
  if (!v.is_number_integer()) Fail(key, "expected a whole number, found " + std::string(v.type_name()));
  // Unsigned values beyond the signed range are shown as they were written.
  const double d = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                                          : static_cast<double>(v.get<std::int64_t>());
  // The 32-bit limits apply whatever range the caller names, so the narrowing below cannot change
  // the value.
  if (!range.Contains(d) || d < INT32_MIN || d > INT32_MAX)
    Fail(key, Shown(d) + " is out of range (expected " + range.Describe() + ")");
  return static_cast<int>(v.get<std::int64_t>());
}

int DataReader::Int(const std::string& key, int fallback, Range range) const {
  return Has(key) ? Int(key, range) : fallback;
}

bool DataReader::Bool(const std::string& key) const {
  const json& v = Field(key);
  if (!v.is_boolean()) Fail(key, "expected true or false, found " + std::string(v.type_name()));
  return v.get<bool>();
}

bool DataReader::Bool(const std::string& key, bool fallback) const { return Has(key) ? Bool(key) : fallback; }

std::string DataReader::String(const std::string& key) const { return At(key).AsString(); }

std::string DataReader::String(const std::string& key, const std::string& fallback) const {
  return Has(key) ? String(key) : fallback;
}

// The comparison is exact, including case. Callers may rely on the result being one of `choices`.
std::string DataReader::Choice(const std::string& key, const std::vector<std::string>& choices) const {
  const std::string value = String(key);
  for (const auto& c : choices) {
    if (c == value) return value;
  }
  std::string list;
  for (const auto& c : choices) list += (list.empty() ? "" : ", ") + c;
  Fail(key, "\"" + value + "\" is not one of " + list);
}

std::string DataReader::Choice(const std::string& key, const std::vector<std::string>& choices,
                               const std::string& fallback) const {
  return Has(key) ? Choice(key, choices) : fallback;
}

// The length must match exactly, so a third number is refused too. A bad component fails through
// its own reader, with its index at the end of the path.
platform::Vector2 DataReader::Vec2(const std::string& key, Range range) const {
  const DataReader v = At(key);
  if (!v.node().is_array() || v.Size() != 2) v.Fail("expected an array of 2 numbers");
  return {v.At(0).AsNumber(range), v.At(1).AsNumber(range)};
}

platform::Curve DataReader::Curve(const std::string& key, Range times, Range values, Range tangents) const {
  const DataReader v = At(key);
  platform::Curve curve;
  try {
    curve = platform::Curve::FromJson(v.node(), file_ + ": " + v.path());
  } catch (const DataError&) {
    // DataError is itself a std::exception; rethrowing it here keeps it out of the conversion
    // below.
    throw;
  } catch (const std::exception& e) {
    throw DataError(e.what());
  }
  // Times and values first: a tangent the curve derived from a wild value is not the fault.
  const auto& keys = curve.keys();
  auto at = [](std::size_t i) { return "key " + std::to_string(i) + " (in time order): "; };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const platform::Keyframe& k = keys[i];
    if (!times.Contains(k.time))
      v.Fail(at(i) + "time " + Shown(k.time) + " is out of range (expected " + times.Describe() + ")");
    if (!values.Contains(k.value))
      v.Fail(at(i) + "value " + Shown(k.value) + " is out of range (expected " + values.Describe() + ")");
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const platform::Keyframe& k = keys[i];
    for (float t : {k.inTangent, k.outTangent}) {
      // Only finite tangents are held to the range; an infinite one is let through.
      if (std::isfinite(t) && !tangents.Contains(t))
        v.Fail(at(i) + "tangent " + Shown(t) + " is out of range (expected " + tangents.Describe() + ")");
    }
  }
  return curve;
}

platform::Vector3 DataReader::Vec3(const std::string& key, Range range) const {
  const DataReader v = At(key);
  if (!v.node().is_array() || v.Size() != 3) v.Fail("expected an array of 3 numbers");
  return {v.At(0).AsNumber(range), v.At(1).AsNumber(range), v.At(2).AsNumber(range)};
}

platform::Vector3 DataReader::Vec3(const std::string& key, platform::Vector3 fallback, Range range) const {
  return Has(key) ? Vec3(key, range) : fallback;
}

platform::Color DataReader::Color(const std::string& key) const {
  const std::string text = String(key);
  // The size test comes first, so text[0] is read only when it exists. With 6 or 8 hex digits
  // assured, std::stoul below can neither fail to convert nor overflow.
  const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                  text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!ok) Fail(key, "\"" + text + "\" is not a colour of the form #RRGGBB or #RRGGBBAA");
  const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
  if (text.size() == 7) return platform::Color::Hex(static_cast<unsigned>(v));
  // The last two digits are alpha: "#FF800080" splits into colour 0xFF8000 and 0x80, which is 128
  // / 255, about 0.5.
  return platform::Color::Hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
}

platform::Color DataReader::Color(const std::string& key, platform::Color fallback) const {
  return Has(key) ? Color(key) : fallback;
}

}  // namespace cranked
