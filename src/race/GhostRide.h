#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"

namespace cranked {

// One recorded ride: who rode what, the race-clock times of its checkpoints and events, and
// the pose of the bicycle and its rider sampled along the race clock. It is what a ghost
// file holds and what the ghost, the splits and the replays read.
//
// A sample is stored as it is written to disk (quantised), so a ride in memory and a ride in
// a file are the same bytes: positions of parts in millimetres from the frame, rotations as
// the three smallest components of the quaternion.
class GhostRide {
 public:
  static constexpr char kMagic[8] = {'C', 'R', 'K', 'G', 'H', 'O', 'S', 'T'};
  static constexpr std::uint32_t kFormatVersion = 1;
  static constexpr float kSampleRate = 15.0f;  // samples per race-clock second, plus one per event
  // No file above this is read (a 30-minute ride at the sample rate fits in it).
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static constexpr std::size_t kMaxSplits = 256;
  static constexpr std::size_t kMaxEvents = 4096;
  static constexpr std::size_t kMaxText = 64;

  // The bicycle parts placed from the frame (position and rotation)...
  enum PlacedPart : std::size_t { FrontWheel, RearWheel, LeftPedal, RightPedal, kPlacedParts };
  // ...and those only turned in their parent (local rotation).
  enum TurnedPart : std::size_t { Handles, LowerFork, Crank, kTurnedParts };
  // The rider's bones turned by its IK, below the hips (which are posed from the frame).
  static constexpr std::array<std::string_view, 17> kRiderBones = {
      "Spine",       "Spine1",   "Spine2",     "Neck",         "Head",      "LeftArm",
      "LeftForeArm", "LeftHand", "RightArm",   "RightForeArm", "RightHand", "LeftUpLeg",
      "LeftLeg",     "LeftFoot", "RightUpLeg", "RightLeg",     "RightFoot"};

  // Held controls of a sample (the input overlay).
  enum Control : std::uint8_t {
    kForward = 1,
    kBackward = 2,
    kLeft = 4,
    kRight = 8,
    kSprint = 16,
    kHop = 32,
    kWheelie = 64
  };
  // State of a sample.
  enum State : std::uint8_t {
    kAirborne = 1,
    kFallen = 2,
    kOffBike = 4,
    kCut = 8,  // the bicycle was put somewhere else (a respawn): no blend from the sample before
  };

  // A part's pose relative to the bicycle frame: millimetres, packed rotation.
  struct PackedPose {
    std::int16_t position[3] = {0, 0, 0};
    std::uint32_t rotation = 0;
  };
  struct Sample {
    float time = 0.0f;                               // race clock, seconds
    float position[3] = {0, 0, 0};                   // frame, world, metres
    std::uint32_t rotation = 0;                      // frame, world
    std::int8_t steer = 0;                           // smoothed steering input, -127..127
    std::int8_t lean = 0;                            // smoothed lean input, -127..127
    std::uint8_t controls = 0;                       // Control bits
    std::uint8_t state = 0;                          // State bits
    std::uint16_t crank = 0;                         // crank angle, 65536 to the turn
    PackedPose placed[kPlacedParts];                 // PlacedPart order, from the frame
    std::uint32_t turned[kTurnedParts] = {};         // TurnedPart order, local rotations
    PackedPose hips;                                 // the rider's hips from the frame
    std::uint8_t bones[kRiderBones.size()][3] = {};  // local rotations, 24-bit packed
  };
  static constexpr std::size_t kSampleBytes =
      4 + 12 + 4 + 1 + 1 + 1 + 1 + 2 + 10 * kPlacedParts + 4 * kTurnedParts + 10 + 3 * kRiderBones.size();

  enum class EventKind : std::uint8_t { Checkpoint = 1, Fall = 2, Respawn = 3, Finish = 4 };
  struct Event {
    EventKind kind = EventKind::Checkpoint;
    float time = 0.0f;  // race clock, seconds
  };

  std::uint32_t formatVersion = kFormatVersion;  // of the file it was read from
  std::string gameVersion;
  std::string track;  // "career:N" or "stunt"
  std::int32_t bicycle = 0, rider = 0, skin = 0;
  float totalTime = 0.0f;     // race clock at the finish
  std::vector<float> splits;  // race clock at each checkpoint, in order
  std::vector<Event> events;
  std::vector<Sample> samples;  // ascending time

  // The file's bytes.
  std::vector<std::uint8_t> Encode() const;
  // Reads a file's bytes; every length and count is checked against what is left before it
  // is used. `expectedTrack` empty accepts any track. On failure returns false and says why
  // in `error` (no exception, whatever the bytes).
  static bool Decode(const std::vector<std::uint8_t>& bytes, std::string_view expectedTrack, GhostRide& out,
                     std::string& error);

  // The ghost file's name for a track: "career-01.ghost", "stunt.ghost".
  static std::string FileName(std::string_view track);

  // Packing helpers (exact round trips are not promised: 10 bits a component for the 32-bit
  // form, 7 for the 24-bit one).
  static std::uint32_t PackRotation(platform::Quaternion q);
  static platform::Quaternion UnpackRotation(std::uint32_t packed);
  static void PackRotation24(platform::Quaternion q, std::uint8_t out[3]);
  static platform::Quaternion UnpackRotation24(const std::uint8_t in[3]);
  static PackedPose PackPose(platform::Vector3 position, platform::Quaternion rotation);
  static platform::Vector3 PosePosition(const PackedPose& p);
};

}  // namespace cranked
