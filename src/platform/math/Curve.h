#pragma once
// A designer's float curve: keyframes joined by cubic Hermite segments.
#include <initializer_list>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope (value per unit time) arriving at this key
  float outTangent = 0.0f;  // slope leaving this key
};

class Curve {
 public:
  Curve() = default;
  // Keys in any order; they are sorted by time (keys with equal times keep their order).
  Curve(std::initializer_list<Keyframe> keys);
  explicit Curve(std::vector<Keyframe> keys);

  // The value at t: the Hermite segment between the surrounding keys, using the left key's
  // out tangent and the right key's in tangent. Before the first key it reads the first
  // key's value (so does NaN), after the last key the last key's value. An empty curve
  // reads 0. A
  // segment with an infinite tangent at either end holds the left key's value (a step).
  float Evaluate(float t) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

  // A straight line from (t0, v0) to (t1, v1); one key when t0 == t1.
  static Curve Linear(float t0, float v0, float t1, float v1);
  // The same value everywhere.
  static Curve Constant(float v);
  // From (t0, v0) to (t1, v1) with flat tangents at both ends; one key when t0 == t1.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // Reads a curve from designer data. Accepted forms:
  //   [[t, v], ...]                                  points joined by straight lines
  //   [{"t": .., "v": .., "in": .., "out": ..}, ...] keys with explicit tangents
  // In the object form "in" and "out" are optional; a missing tangent takes the slope of the
  // straight line to the neighbouring key on that side (0 where there is none), so both
  // forms agree for keys without tangents. Bad input throws std::runtime_error whose
  // message starts with `where` and the JSON path of the offending element,
  // e.g. "bicycles.json: torque[2].v: expected a number".
  static Curve FromJson(const nlohmann::json& json, std::string_view where);

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace platform
