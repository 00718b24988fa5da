#pragma once
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

// Keyframed local pose of named bones over time. Clips are authored in code or
// loaded from data; each track names one bone (a transform below the animator's
// object). Times in seconds; rotations are local rotations, positions local
// positions.
class AnimationClip {
 public:
  struct RotationKey {
    float time = 0.0f;
    Quaternion value = kIdentityRotation;
  };
  struct PositionKey {
    float time = 0.0f;
    Vector3 value{0, 0, 0};
  };
  struct Track {
    std::string bone;
    std::vector<RotationKey> rotations;  // sorted by time; may be empty
    std::vector<PositionKey> positions;  // sorted by time; may be empty
  };

  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop)
      : name_(std::move(name)), length_(length > 0.0f ? length : 0.0f), loop_(loop) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::vector<Track>& tracks() const { return tracks_; }

  // Adds a key to the bone's track (creating it); keys may come in any order.
  void AddRotationKey(const std::string& bone, float time, Quaternion value);
  void AddPositionKey(const std::string& bone, float time, Vector3 value);

  // Clip time for a play time: wrapped into [0, length) for looping clips, held
  // at the ends otherwise.
  float WrapTime(float time) const;
  // Values of one track at a clip time (spherical blend between neighbouring
  // keys; held outside the first and last key). `fallback` is returned for an
  // empty channel.
  Quaternion SampleRotation(const Track& track, float time, Quaternion fallback) const;
  Vector3 SamplePosition(const Track& track, float time, Vector3 fallback) const;

 private:
  Track& TrackFor(const std::string& bone);

  std::string name_;
  float length_ = 0.0f;
  bool loop_ = false;
  std::vector<Track> tracks_;
};

}  // namespace platform
