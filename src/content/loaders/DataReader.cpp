#include "content/loaders/DataReader.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace cranked {

using nlohmann::json;

DataReader::DataReader(std::shared_ptr<const json> root, const json* node, std::string file, std::string path)
    : root_(std::move(root)), node_(node), file_(std::move(file)), path_(std::move(path)) {}

DataReader DataReader::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DataError(file.string() + ": cannot be read (missing or not a file)");
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

DataReader DataReader::Parse(const std::string& text, const std::string& file) {
  auto root = std::make_shared<json>();
  try {
    *root = json::parse(text);
  } catch (const json::parse_error& e) {
    throw DataError(file + ": not valid JSON (byte " + std::to_string(e.byte) + "): " + e.what());
  }
  const json* node = root.get();
  return DataReader(std::move(root), node, file, "");
}

void DataReader::Fail(const std::string& reason) const { throw DataError(file_ + ": " + path() + ": " + reason); }

void DataReader::Fail(const std::string& key, const std::string& reason) const {
  throw DataError(file_ + ": " + path_ + "/" + key + ": " + reason);
}

bool DataReader::Has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

const json& DataReader::Field(const std::string& key) const {
  if (!node_->is_object()) Fail("expected an object, found " + std::string(node_->type_name()));
  auto it = node_->find(key);
  if (it == node_->end()) Fail(key, "missing");
  return *it;
}

DataReader DataReader::At(const std::string& key) const {
  return DataReader(root_, &Field(key), file_, path_ + "/" + key);
}

DataReader DataReader::At(std::size_t index) const {
  if (!node_->is_array()) Fail("expected an array, found " + std::string(node_->type_name()));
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

std::size_t DataReader::Size() const { return node_->size(); }

float DataReader::AsNumber() const {
  if (!node_->is_number()) Fail("expected a number, found " + std::string(node_->type_name()));
  const double d = node_->get<double>();
  if (!std::isfinite(d)) Fail("expected a finite number");
  return static_cast<float>(d);
}

std::string DataReader::AsString() const {
  if (!node_->is_string()) Fail("expected a string, found " + std::string(node_->type_name()));
  return node_->get<std::string>();
}

float DataReader::Number(const std::string& key) const { return At(key).AsNumber(); }

float DataReader::Number(const std::string& key, float fallback) const {
  return Has(key) ? Number(key) : fallback;
}

float DataReader::Positive(const std::string& key) const {
  const float f = Number(key);
  if (!(f > 0.0f)) Fail(key, "must be positive");
  return f;
}

float DataReader::NonNegative(const std::string& key) const {
  const float f = Number(key);
  if (f < 0.0f) Fail(key, "must not be negative");
  return f;
}

int DataReader::Int(const std::string& key) const {
  const json& v = Field(key);
  if (!v.is_number_integer()) Fail(key, "expected a whole number, found " + std::string(v.type_name()));
  const auto i = v.get<long long>();
  if (i < INT32_MIN || i > INT32_MAX) Fail(key, "is outside the 32-bit range");
  return static_cast<int>(i);
}

int DataReader::Int(const std::string& key, int fallback) const { return Has(key) ? Int(key) : fallback; }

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

platform::Vector2 DataReader::Vec2(const std::string& key) const {
  const DataReader v = At(key);
  if (!v.node().is_array() || v.Size() != 2) v.Fail("expected an array of 2 numbers");
  return {v.At(0).AsNumber(), v.At(1).AsNumber()};
}

platform::Curve DataReader::Curve(const std::string& key) const {
  const DataReader v = At(key);
  try {
    return platform::Curve::FromJson(v.node(), file_ + ": " + v.path());
  } catch (const DataError&) {
    throw;
  } catch (const std::exception& e) {
    throw DataError(e.what());
  }
}

platform::Vector3 DataReader::Vec3(const std::string& key) const {
  const DataReader v = At(key);
  if (!v.node().is_array() || v.Size() != 3) v.Fail("expected an array of 3 numbers");
  return {v.At(0).AsNumber(), v.At(1).AsNumber(), v.At(2).AsNumber()};
}

platform::Vector3 DataReader::Vec3(const std::string& key, platform::Vector3 fallback) const {
  return Has(key) ? Vec3(key) : fallback;
}

platform::Color DataReader::Colour(const std::string& key) const {
  const std::string text = String(key);
  const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                  text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!ok) Fail(key, "\"" + text + "\" is not a colour of the form #RRGGBB or #RRGGBBAA");
  const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
  if (text.size() == 7) return platform::Color::Hex(static_cast<unsigned>(v));
  return platform::Color::Hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
}

platform::Color DataReader::Colour(const std::string& key, platform::Color fallback) const {
  return Has(key) ? Colour(key) : fallback;
}

}  // namespace cranked
