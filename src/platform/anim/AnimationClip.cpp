/*
 * Builds the sorted key lists of a clip's tracks and reads values back from them. The add methods
 * find or create the bone's track and insert in time order, which lets Locate search by bisection
 * for the two samplers. The samplers expect clip time, so a running play time goes through
 * WrapTime first.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace platform {

AnimationClip::Track& AnimationClip::TrackFor(const std::string& bone) {
  for (auto& t : tracks_) {
    if (t.bone == bone) return t;
  }
  tracks_.push_back(Track{bone, {}, {}});
  return tracks_.back();
}

void AnimationClip::AddRotationKey(const std::string& bone, float time, Quaternion value) {
  auto& keys = TrackFor(bone).rotations;
  // upper_bound lands after keys of equal time, so duplicates are kept in the order they were
  // added.
  auto at = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const RotationKey& k) { return t < k.time; });
  keys.insert(at, RotationKey{time, glm::normalize(value)});
}

void AnimationClip::AddPositionKey(const std::string& bone, float time, Vector3 value) {
  auto& keys = TrackFor(bone).positions;
  auto at = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const PositionKey& k) { return t < k.time; });
  keys.insert(at, PositionKey{time, value});
}

float AnimationClip::WrapTime(float time) const {
  if (length_ <= 0.0f) return 0.0f;
  if (loop_) {
    // fmod keeps the sign of its input: with length 2, time -0.5 stays -0.5 and becomes 1.5.
    float t = std::fmod(time, length_);
    return t < 0.0f ? t + length_ : t;
  }
  return Clamp(time, 0.0f, length_);
}

namespace {
// Index i such that keys[i].time <= t < keys[i+1].time, with the blend factor.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float t) {
  // Needs at least one key; both samplers return their fallback first.
  if (t <= keys.front().time) return {0, 0.0f};
  if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
  // The returns above leave t strictly between the end keys, so i and i + 1 both exist. With keys
  // at 0, 1 and 3 and t = 2, i is 1 and the factor 0.5.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  std::size_t i = static_cast<std::size_t>(hi - keys.begin()) - 1;
  float span = keys[i + 1].time - keys[i].time;
  return {i, span > 0.0f ? (t - keys[i].time) / span : 0.0f};
}
}  // namespace

Quaternion AnimationClip::SampleRotation(const Track& track, float time, Quaternion fallback) const {
  const auto& keys = track.rotations;
  if (keys.empty()) return fallback;
  auto [i, f] = Locate(keys, time);
  if (f <= 0.0f || i + 1 >= keys.size()) return keys[i].value;
  return Slerp(keys[i].value, keys[i + 1].value, f);
}

Vector3 AnimationClip::SamplePosition(const Track& track, float time, Vector3 fallback) const {
  const auto& keys = track.positions;
  if (keys.empty()) return fallback;
  auto [i, f] = Locate(keys, time);
  if (f <= 0.0f || i + 1 >= keys.size()) return keys[i].value;
  return keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

}  // namespace platform
