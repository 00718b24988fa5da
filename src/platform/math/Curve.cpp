/*
 * Evaluates a value over time from keyframes, using cubic Hermite interpolation between
 * neighbouring keys and holding the end values outside them. Both constructors sort the keys by
 * time, and Evaluate's binary search depends on that order. The factories and the JSON reader all
 * build through those constructors; the reader also validates its input and derives tangents that
 * were left out.
 */
#include "platform/math/Curve.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

[[noreturn]] void Fail(std::string_view where, const std::string& path, const std::string& what) {
  std::string message;
  message.reserve(where.size() + path.size() + what.size() + 2);
  message.append(where).append(path).append(": ").append(what);
  throw std::runtime_error(message);
}

std::string TypeName(const nlohmann::json& j) { return j.type_name(); }

float ReadNumber(const nlohmann::json& j, std::string_view where, const std::string& path) {
  if (!j.is_number()) Fail(where, path, "expected a number, got " + TypeName(j));
  const double d = j.get<double>();
  const float f = static_cast<float>(d);
  // Checked after narrowing, because a valid double such as 1e39 turns infinite as a float.
  if (!std::isfinite(f)) Fail(where, path, "number out of range");
  return f;
}

// Keys sharing a time give slope 0 instead of a division by zero.
float Slope(const Keyframe& a, const Keyframe& b) {
  const float dt = b.time - a.time;
  return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
}

}  // namespace

Curve::Curve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

// Stable, so keys with equal times keep their given order; between other keys, such a pair makes a
// jump, with the later one's value applying from that time on.
void Curve::Sort() {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // NaN is caught here because it fails every comparison and would otherwise send the search below
  // to the end iterator.
  if (t <= keys_.front().time || std::isnan(t)) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the one before it is at or before t, so dt > 0.
  auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  // A non-finite tangent on either side marks a step: the left value holds until the next key's
  // time.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. With flat
  // tangents from value 0 to 1, s = 0.25 gives h01 = 0.15625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return Curve({Keyframe{t0, v0, 0.0f, 0.0f}});
  // Reversed times work as well: the slope comes out the same and the constructor reorders the
  // keys.
  const float slope = (v1 - v0) / (t1 - t0);
  return Curve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

Curve Curve::Constant(float v) { return Curve({Keyframe{0.0f, v, 0.0f, 0.0f}}); }

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return Curve({Keyframe{t0, v0, 0.0f, 0.0f}});
  return Curve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

Curve Curve::FromJson(const nlohmann::json& json, std::string_view where) {
  if (!json.is_array()) Fail(where, "", "expected an array of keys, got " + TypeName(json));
  if (json.empty()) Fail(where, "", "a curve needs at least one key");

  // The optionals keep an omitted tangent distinct from an explicit 0.
  struct Read {
    Keyframe key;
    std::optional<float> in, out;
  };
  std::vector<Read> read;
  read.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const nlohmann::json& e = json[i];
    std::string path = "[";  // appended piecewise: GCC 12 misreads "[" + std::string (-Wrestrict)
    path.append(std::to_string(i)).append("]");
    Read r;
    if (e.is_array()) {
      if (e.size() != 2) Fail(where, path, "expected [time, value]");
      r.key.time = ReadNumber(e[0], where, path + "[0]");
      r.key.value = ReadNumber(e[1], where, path + "[1]");
    } else if (e.is_object()) {
      for (const auto& [name, value] : e.items()) {
        if (name == "t") {
          r.key.time = ReadNumber(value, where, path + ".t");
        } else if (name == "v") {
          r.key.value = ReadNumber(value, where, path + ".v");
        } else if (name == "in") {
          r.in = ReadNumber(value, where, path + ".in");
        } else if (name == "out") {
          r.out = ReadNumber(value, where, path + ".out");
        } else {
          Fail(where, path + "." + name, "unknown field (expected t, v, in, out)");
        }
      }
      if (!e.contains("t")) Fail(where, path, "missing \"t\"");
      if (!e.contains("v")) Fail(where, path, "missing \"v\"");
    } else {
      Fail(where, path, "expected [time, value] or {\"t\", \"v\", \"in\", \"out\"}, got " + TypeName(e));
    }
    read.push_back(r);
  }
  // Sorting must precede the tangent step, which takes slopes from neighbours in time, not in file
  // order.
  std::stable_sort(read.begin(), read.end(),
                   [](const Read& a, const Read& b) { return a.key.time < b.key.time; });
  std::vector<Keyframe> keys;
  keys.reserve(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    Keyframe k = read[i].key;
    // An omitted tangent becomes the slope to the neighbour on that side, giving straight
    // segments. For [0,0], [1,2], [3,2] the middle key gets in 2 and out 0; the outer sides of the
    // end keys get 0.
    k.inTangent = read[i].in.value_or(i > 0 ? Slope(read[i - 1].key, k) : 0.0f);
    k.outTangent = read[i].out.value_or(i + 1 < read.size() ? Slope(k, read[i + 1].key) : 0.0f);
    keys.push_back(k);
  }
  return Curve(std::move(keys));
}

}  // namespace platform
