/*
 * Turns a ride into a self-checking byte stream and back, and packs poses into small integers.
 * Encode sends the fields through Writer in a fixed order and ends with a CRC-32 of the bytes
 * before it. Decode walks the same order with Reader, so a change of layout has to be made on both
 * sides and in kSampleBytes. Samples arrive already packed, so the file code moves their rotations
 * and part positions as plain integers and calls none of the packing helpers. A failed Decode can
 * leave its output partly filled.
 */
#include "race/GhostRide.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cranked {

namespace {

constexpr float kMaxComponent = 0.70710678f;  // the three smallest components lie within ±1/√2

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  // Built on the first call and reused by later ones.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Reflected CRC-32: bits leave at the low end, and the polynomial is folded in when the bit
      // shifted out was 1. Eight rounds use up one byte, so t[i] holds the whole effect of byte
      // value i.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Little-endian writer.
struct Writer {
  std::vector<std::uint8_t>& out;
  void U8(std::uint8_t v) { out.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Text(const std::string& s) {
    // Cuts at the longest text Reader accepts, so a 70-byte string is stored as its first 64
    // bytes. The length then also fits its 16-bit prefix.
    const std::size_t n = std::min(s.size(), GhostRide::kMaxText);
    U16(static_cast<std::uint16_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void Pose(const GhostRide::PackedPose& p) {
    for (std::int16_t c : p.position) I16(c);
    U32(p.rotation);
  }
};

// Bounds-checked little-endian reader: a read past the end fails and stays failed.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool ok = true;
  bool Has(std::size_t n) {
    // Compares with what is left, because at + n could wrap for a huge n. This relies on at never
    // passing size. Callers can read several fields and test ok once.
    if (!ok || n > size - at) ok = false;
    return ok;
  }
  // A failed read yields 0 and leaves the position where it was.
  std::uint8_t U8() { return Has(1) ? data[at++] : 0; }
  std::uint16_t U16() {
    if (!Has(2)) return 0;
    const auto v = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
    at += 2;
    return v;
  }
  std::uint32_t U32() {
    // Two statements fix the order, low half first; within one expression the two calls could run
    // in either order.
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | (hi << 16);
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() {
    const std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  bool Text(std::string& s) {
    const std::size_t n = U16();
    // An overlong length also sets ok to false, so the reads after it fail too.
    if (n > GhostRide::kMaxText || !Has(n)) return ok = false;
    s.assign(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return true;
  }
  GhostRide::PackedPose Pose() {
    GhostRide::PackedPose p;
    for (std::int16_t& c : p.position) c = I16();
    p.rotation = U32();
    return p;
  }
};

float Component(const platform::Quaternion& q, int i) {
  return i == 0 ? q.w : i == 1 ? q.x : i == 2 ? q.y : q.z;
}

// The index of the largest component and the other three, with the sign chosen so that
// the largest is positive (q and -q turn alike).
int SmallestThree(platform::Quaternion q, float rest[3]) {
  const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // Negating the comparison also catches a NaN length. A zero, tiny or non-finite quaternion is
  // packed as the identity.
  if (!(len > 1e-6f) || !std::isfinite(len))
    q = platform::kIdentityRotation;
  else
    q = platform::Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
  // The index order w, x, y, z is part of the stored format. In a tie the lowest index wins.
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(Component(q, i)) > std::fabs(Component(q, largest))) largest = i;
  // The dropped component's sign is not stored and FromSmallestThree takes the positive root, so
  // all the signs flip together. For example (-0.8, 0.6, 0, 0) gives index 0 and -0.6, 0, 0.
  const float sign = Component(q, largest) < 0.0f ? -1.0f : 1.0f;
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != largest) rest[k++] = sign * Component(q, i);
  return largest;
}

// Restores the dropped component from the unit length. Near the corners of their range the three
// squares can add up to 1.5, so the root is taken of at least 0 and the result is normalised. Any
// packed bits therefore give a unit quaternion, and Decode has no rotation to reject.
platform::Quaternion FromSmallestThree(int largest, const float rest[3]) {
  float c[4];
  const float sum = rest[0] * rest[0] + rest[1] * rest[1] + rest[2] * rest[2];
  for (int i = 0, k = 0; i < 4; ++i) c[i] = i == largest ? std::sqrt(std::max(0.0f, 1.0f - sum)) : rest[k++];
  const platform::Quaternion q(c[0], c[1], c[2], c[3]);
  const float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
  return len > 1e-6f ? platform::Quaternion(q.w / len, q.x / len, q.y / len, q.z / len)
                     : platform::kIdentityRotation;
}

// Maps -kMaxComponent..kMaxComponent onto 0..2^bits - 1, clamping what rounding pushes outside.
// With 10 bits, 0 becomes 511.5 and rounds to 512, which Dequantise returns as about 0.0007. One
// step is about 0.0014 at 10 bits and 0.011 at 7.
std::uint32_t Quantise(float v, int bits) {
  const float top = static_cast<float>((1u << bits) - 1u);
  const float t = std::clamp((v / kMaxComponent + 1.0f) * 0.5f, 0.0f, 1.0f);
  return static_cast<std::uint32_t>(std::lround(t * top));
}
float Dequantise(std::uint32_t q, int bits) {
  const float top = static_cast<float>((1u << bits) - 1u);
  return (static_cast<float>(q) / top * 2.0f - 1.0f) * kMaxComponent;
}

// Reaches 32.767 m either way and clamps beyond that; 1.2346 m becomes 1235. NaN and infinity
// become 0, since converting them to an integer is undefined.
std::int16_t Millimetres(float metres) {
  const float mm = std::isfinite(metres) ? std::round(metres * 1000.0f) : 0.0f;
  return static_cast<std::int16_t>(std::clamp(mm, -32767.0f, 32767.0f));
}

// Must write exactly kSampleBytes, in the order ReadSample reads: 26 bytes up to the crank, 40 of
// placed parts, 12 of turned parts, 10 of hips and 51 of bones, 139 in all.
void WriteSample(Writer& w, const GhostRide::Sample& s) {
  w.F32(s.time);
  for (float p : s.position) w.F32(p);
  w.U32(s.rotation);
  w.U8(static_cast<std::uint8_t>(s.steer));
  w.U8(static_cast<std::uint8_t>(s.lean));
  w.U8(s.controls);
  w.U8(s.state);
  w.U16(s.crank);
  for (const auto& p : s.placed) w.Pose(p);
  for (std::uint32_t p : s.turned) w.U32(p);
  w.Pose(s.hips);
  for (const auto& b : s.bones)
    for (std::uint8_t c : b) w.U8(c);
}

void ReadSample(Reader& r, GhostRide::Sample& s) {
  s.time = r.F32();
  for (float& p : s.position) p = r.F32();
  s.rotation = r.U32();
  // The signed inputs travel as their bit pattern: -1 is written as 255 and comes back as -1.
  s.steer = static_cast<std::int8_t>(r.U8());
  s.lean = static_cast<std::int8_t>(r.U8());
  s.controls = r.U8();
  s.state = r.U8();
  s.crank = r.U16();
  for (auto& p : s.placed) p = r.Pose();
  for (std::uint32_t& p : s.turned) p = r.U32();
  s.hips = r.Pose();
  for (auto& b : s.bones)
    for (std::uint8_t& c : b) c = r.U8();
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// The index takes the top two bits, then come three 10-bit components. The identity packs to
// 0x20080200.
std::uint32_t GhostRide::PackRotation(platform::Quaternion q) {
  float rest[3];
  const int largest = SmallestThree(q, rest);
  return (static_cast<std::uint32_t>(largest) << 30) | (Quantise(rest[0], 10) << 20) |
         (Quantise(rest[1], 10) << 10) | Quantise(rest[2], 10);
}

// A word of 0 is not the identity: it means index 0 with the other three at their lowest, which
// gives w = 0 and equal negative x, y and z.
platform::Quaternion GhostRide::UnpackRotation(std::uint32_t packed) {
  const float rest[3] = {Dequantise((packed >> 20) & 1023u, 10), Dequantise((packed >> 10) & 1023u, 10),
                         Dequantise(packed & 1023u, 10)};
  return FromSmallestThree(static_cast<int>(packed >> 30), rest);
}

// Uses 23 bits, two for the index and seven for each component, stored low byte first. The top bit
// stays 0, and UnpackRotation24 masks it off.
void GhostRide::PackRotation24(platform::Quaternion q, std::uint8_t out[3]) {
  float rest[3];
  const int largest = SmallestThree(q, rest);
  const std::uint32_t v = (static_cast<std::uint32_t>(largest) << 21) | (Quantise(rest[0], 7) << 14) |
                          (Quantise(rest[1], 7) << 7) | Quantise(rest[2], 7);
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
}

platform::Quaternion GhostRide::UnpackRotation24(const std::uint8_t in[3]) {
  const std::uint32_t v = in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
  const float rest[3] = {Dequantise((v >> 14) & 127u, 7), Dequantise((v >> 7) & 127u, 7),
                         Dequantise(v & 127u, 7)};
  return FromSmallestThree(static_cast<int>((v >> 21) & 3u), rest);
}

GhostRide::PackedPose GhostRide::PackPose(platform::Vector3 position, platform::Quaternion rotation) {
  PackedPose p;
  p.position[0] = Millimetres(position.x);
  p.position[1] = Millimetres(position.y);
  p.position[2] = Millimetres(position.z);
  p.rotation = PackRotation(rotation);
  return p;
}

platform::Vector3 GhostRide::PosePosition(const PackedPose& p) {
  return {p.position[0] * 0.001f, p.position[1] * 0.001f, p.position[2] * 0.001f};
}

// Pads a one-character career number, so "career:1" gives "career-01.ghost" and "career:12" gives
// "career-12.ghost". Other names are used unchanged.
std::string GhostRide::FileName(std::string_view track) {
  if (track.starts_with("career:")) {
    std::string n(track.substr(7));
    if (n.size() == 1) n = "0" + n;
    return "career-" + n + ".ghost";
  }
  return std::string(track) + ".ghost";
}

std::vector<std::uint8_t> GhostRide::Encode() const {
  std::vector<std::uint8_t> out;
  Writer w{out};
  out.reserve(128 + splits.size() * 4 + events.size() * 5 + samples.size() * kSampleBytes);
  for (char c : kMagic) w.U8(static_cast<std::uint8_t>(c));
  // Writes the current version, not the formatVersion member, so a ride that was read and encoded
  // again carries this layout's number.
  w.U32(kFormatVersion);
  w.Text(gameVersion);
  w.Text(track);
  w.I32(bicycle);
  w.I32(rider);
  w.I32(skin);
  w.F32(totalTime);
  // Splits and events past their limits are dropped from the end, because Decode refuses larger
  // counts.
  const std::size_t nSplits = std::min(splits.size(), kMaxSplits);
  w.U32(static_cast<std::uint32_t>(nSplits));
  for (std::size_t i = 0; i < nSplits; ++i) w.F32(splits[i]);
  const std::size_t nEvents = std::min(events.size(), kMaxEvents);
  w.U32(static_cast<std::uint32_t>(nEvents));
  for (std::size_t i = 0; i < nEvents; ++i) {
    w.U8(static_cast<std::uint8_t>(events[i].kind));
    w.F32(events[i].time);
  }
  w.U32(static_cast<std::uint32_t>(kSampleBytes));
  w.U32(static_cast<std::uint32_t>(samples.size()));
  for (const Sample& s : samples) WriteSample(w, s);
  // The sum is computed before its own four bytes are appended, so it does not cover itself.
  w.U32(Crc32(out.data(), out.size()));
  return out;
}

bool GhostRide::Decode(const std::vector<std::uint8_t>& bytes, std::string_view expectedTrack, GhostRide& out,
                       std::string& error) {
  out = GhostRide{};
  // The comma operator sets the message and then returns false; the failures below use the same
  // form.
  if (bytes.empty()) return error = "the file is empty", false;
  if (bytes.size() > kMaxFileBytes)
    return error = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes", false;
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return error = "it does not start with the ghost magic tag", false;
  Reader r{bytes.data(), bytes.size(), sizeof kMagic};
  // Judged before the checksum, so a newer file is reported as newer whatever its remaining bytes
  // hold.
  const std::uint32_t version = r.U32();
  if (!r.ok) return error = "the file is truncated", false;
  if (version > kFormatVersion)
    return error = "format version " + std::to_string(version) + " is newer than this game's " +
                   std::to_string(kFormatVersion),
           false;
  if (version == 0) return error = "format version 0 is not a version", false;
  out.formatVersion = version;
  // The checksum covers everything before it; checked before any count is trusted.
  if (bytes.size() < sizeof kMagic + 8) return error = "the file is truncated", false;
  {
    Reader tail{bytes.data(), bytes.size(), bytes.size() - 4};
    if (tail.U32() != Crc32(bytes.data(), bytes.size() - 4))
      return error = "its checksum does not match: damaged or cut short", false;
  }
  const std::size_t end = bytes.size() - 4;
  // Keeps the checksum out of reach of the field reads. The file has at least 16 bytes here, so
  // the new size is not below the 12 already read.
  r.size = end;
  const auto truncated = [&error] { return error = "the file is truncated", false; };
  if (!r.Text(out.gameVersion) || !r.Text(out.track))
    return error = "a text field is too long or truncated", false;
  if (!expectedTrack.empty() && out.track != expectedTrack)
    return error = "it is the ghost of " + out.track + ", not of " + std::string(expectedTrack), false;
  out.bicycle = r.I32();
  out.rider = r.I32();
  out.skin = r.I32();
  out.totalTime = r.F32();
  if (!r.ok) return truncated();
  // NaN compares false with everything, so the range tests alone would let it through.
  if (!Finite(out.totalTime) || out.totalTime <= 0.0f || out.bicycle < 0 || out.rider < 0 || out.skin < 0)
    return error = "its header holds impossible values", false;
  const std::uint32_t nSplits = r.U32();
  if (!r.ok) return truncated();
  // Tested before reserving, so a false count cannot cause a large allocation.
  if (nSplits > kMaxSplits || !r.Has(std::size_t{nSplits} * 4))
    return error = "its split count does not fit the file", false;
  out.splits.reserve(nSplits);
  for (std::uint32_t i = 0; i < nSplits; ++i) {
    const float t = r.F32();
    // Equal neighbours pass; a split before 0, after the total time or earlier than the one before
    // it does not.
    if (!Finite(t) || t < 0.0f || t > out.totalTime || (!out.splits.empty() && t < out.splits.back()))
      return error = "its splits are out of order", false;
    out.splits.push_back(t);
  }
  const std::uint32_t nEvents = r.U32();
  if (!r.ok) return truncated();
  if (nEvents > kMaxEvents || !r.Has(std::size_t{nEvents} * 5))
    return error = "its event count does not fit the file", false;
  out.events.reserve(nEvents);
  for (std::uint32_t i = 0; i < nEvents; ++i) {
    Event e;
    const std::uint8_t kind = r.U8();
    e.time = r.F32();
    // The range matches the EventKind values and is checked before the cast.
    if (kind < 1 || kind > 4 || !Finite(e.time)) return error = "it holds an unknown event", false;
    e.kind = static_cast<EventKind>(kind);
    out.events.push_back(e);
  }
  const std::uint32_t sampleBytes = r.U32();
  const std::uint32_t nSamples = r.U32();
  if (!r.ok) return truncated();
  if (sampleBytes != kSampleBytes) return error = "its samples have another size", false;
  // Bounds the resize below by the bytes really present, and means ReadSample cannot run short.
  if (!r.Has(std::size_t{nSamples} * kSampleBytes))
    return error = "its sample count is larger than the file", false;
  if (nSamples < 2) return error = "it holds fewer than two samples", false;
  out.samples.resize(nSamples);
  for (Sample& s : out.samples) {
    ReadSample(r, s);
    if (!Finite(s.time) || !Finite(s.position[0]) || !Finite(s.position[1]) || !Finite(s.position[2]))
      return error = "a sample holds a value that is not a number", false;
  }
  // Equal times are allowed. The loop above has already ruled out NaN, which would slip past this
  // comparison.
  for (std::size_t i = 1; i < out.samples.size(); ++i)
    if (out.samples[i].time < out.samples[i - 1].time) return error = "its samples are out of order", false;
  if (!r.ok) return truncated();
  if (r.at != end) return error = "it has bytes after its samples", false;
  return true;
}

}  // namespace cranked
