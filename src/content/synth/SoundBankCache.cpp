/*
 * Save writes a bank of float clips as one checksummed file, and Load and LoadLengths turn such a
 * file back into clips. Both readers go through ReadIndex, which walks the bytes with a Reader,
 * compares each name with the caller's list and yields the layouts; SampleBytes then tells how
 * long the file must be. Load verifies and copies the samples as well, while LoadLengths stops
 * after the index. A failed check gives an empty result, never part of a bank, and no state is
 * kept between calls.
 */
#include "content/synth/SoundBankCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace cranked {

namespace {

// All eight bytes count, the terminator too. ReadIndex refuses a file that starts with anything
// else, so a change to the layout needs a change here.
constexpr char kMagic[8] = {'C', 'R', 'K', 'S', 'N', 'D', '2', '\0'};
constexpr std::uint64_t kMaxFile = 512ull << 20;  // far above the bank's size

std::uint64_t Fnv1a(const char* data, std::size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) {
    // The cast matters: where char is signed, a negative value would sign-extend and flip the high
    // bits of the hash, giving other checksums.
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

// Appends the value's raw bytes, so the width of T is part of the file format. Callers cast to a
// fixed-width type that must match what ReadIndex reads back.
template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads from a byte range and refuses to go past its end.
struct Reader {
  const char* p;
  const char* end;
  template <class T>
  bool Get(T& value) {
    // Compares with the bytes left instead of moving p first, so a huge length cannot carry the
    // pointer past the end. The copy goes through memcpy because names of odd length leave later
    // numbers unaligned.
    if (static_cast<std::size_t>(end - p) < sizeof value) return false;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return true;
  }
  bool Bytes(std::size_t n, const char*& at) {
    if (static_cast<std::size_t>(end - p) < n) return false;
    at = p;
    p += n;
    return true;
  }
};

struct Layout {
  std::uint32_t channels = 0, frequency = 0;
  std::uint64_t frames = 0;
};

// The index at the start of `bytes` (at most the file's first `bytes.size()` bytes): the
// clips' layouts in `names` order and the index's own length, checksum included. False when
// it is incomplete, damaged or names other sounds.
bool ReadIndex(const std::string& bytes, const std::vector<std::string>& names, std::vector<Layout>& out,
               std::size_t& length) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  Reader r{bytes.data() + sizeof kMagic, bytes.data() + bytes.size()};
  std::uint32_t count = 0;
  if (!r.Get(count) || count != names.size()) return false;
  out.clear();
  out.reserve(count);
  for (const std::string& name : names) {
    std::uint16_t nameLength = 0;
    const char* text = nullptr;
    Layout l;
    if (!r.Get(nameLength) || !r.Bytes(nameLength, text) || std::string_view(text, nameLength) != name)
      return false;
    if (!r.Get(l.channels) || !r.Get(l.frequency) || !r.Get(l.frames)) return false;
    // With at most 134,217,728 frames and two channels a clip takes no more than 1 GiB, so the
    // 64-bit sum in SampleBytes cannot wrap before it is checked.
    if (l.channels < 1 || l.channels > 2 || l.frequency == 0 || l.frames > kMaxFile / sizeof(float))
      return false;
    out.push_back(l);
  }
  // The checksum covers everything from the magic to the last layout, so r must stand exactly
  // behind that layout here. A bank of one clip named "Wind" gives 8 + 4 + 2 + 4 + 16 = 34 bytes,
  // and a length of 42 with the checksum.
  const std::size_t body = static_cast<std::size_t>(r.p - bytes.data());
  std::uint64_t stored = 0;
  if (!r.Get(stored) || Fnv1a(bytes.data(), body) != stored) return false;
  length = body + sizeof stored;
  return true;
}

// The bytes of samples the index promises, or 0 when they could not fit in a file.
std::uint64_t SampleBytes(const std::vector<Layout>& layouts) {
  std::uint64_t total = 0;
  for (const Layout& l : layouts) {
    total += l.frames * l.channels * sizeof(float);
    if (total > kMaxFile) return 0;
  }
  return total;
}

}  // namespace

std::optional<std::vector<platform::AudioClipRef>> SoundBankCache::Load(
    const std::filesystem::path& file, const std::vector<std::string>& names) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // The lower bound keeps the subtraction that gives body from wrapping; the upper one is tested
  // before a buffer of that size is allocated.
  if (ec || size < sizeof kMagic + sizeof(std::uint64_t) || size > kMaxFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body, sizeof stored);
  // This checksum spans the index, the index's own checksum and the samples, so it is tested
  // before any length in the file is used.
  if (Fnv1a(bytes.data(), body) != stored) return std::nullopt;

  std::vector<Layout> layouts;
  std::size_t indexLength = 0;
  if (!ReadIndex(bytes, names, layouts, indexLength)) return std::nullopt;
  if (indexLength + SampleBytes(layouts) != body) return std::nullopt;
  Reader r{bytes.data() + indexLength, bytes.data() + body};
  std::vector<platform::AudioClipRef> clips;
  clips.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t values = static_cast<std::size_t>(layouts[i].frames) * layouts[i].channels;
    const char* samples = nullptr;
    if (!r.Bytes(values * sizeof(float), samples)) return std::nullopt;
    std::vector<float> pcm(values);
    std::memcpy(pcm.data(), samples, values * sizeof(float));
    clips.push_back(platform::AudioClip::FromFloat(names[i], std::move(pcm),
                                                   static_cast<int>(layouts[i].channels),
                                                   static_cast<int>(layouts[i].frequency)));
    if (!clips.back()) return std::nullopt;
  }
  return clips;
}

std::optional<std::vector<platform::AudioClipRef>> SoundBankCache::LoadLengths(
    const std::filesystem::path& file, const std::vector<std::string>& names) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFile) return std::nullopt;
  // The index is small: names and three numbers a clip. Read enough for any bank's.
  std::size_t indexBudget = sizeof kMagic + 4 + 8;
  // Two bytes of name length, the name itself, then 16 bytes of channels, frequency and frames,
  // just as ReadIndex consumes them.
  for (const std::string& n : names) indexBudget += 2 + n.size() + 16;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, indexBudget)), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  std::vector<Layout> layouts;
  std::size_t indexLength = 0;
  if (!ReadIndex(bytes, names, layouts, indexLength)) return std::nullopt;
  // The whole file must be as long as the index says: a truncated one is not there.
  if (indexLength + SampleBytes(layouts) + sizeof(std::uint64_t) != size) return std::nullopt;
  std::vector<platform::AudioClipRef> clips;
  clips.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    clips.push_back(platform::AudioClip::LengthOnly(names[i], static_cast<std::size_t>(layouts[i].frames),
                                                    static_cast<int>(layouts[i].channels),
                                                    static_cast<int>(layouts[i].frequency)));
    if (!clips.back()) return std::nullopt;
  }
  return clips;
}

bool SoundBankCache::Save(const std::filesystem::path& file,
                          const std::vector<platform::AudioClipRef>& clips) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, static_cast<std::uint32_t>(clips.size()));
  for (const platform::AudioClipRef& clip : clips) {
    // Load takes frames times channels floats for each clip, so one clip with other data would
    // shift all the samples after it. Returning here leaves an existing file untouched.
    if (!clip || clip->format() != platform::AudioClip::Format::Float32 ||
        clip->floatData().size() != clip->samples() * static_cast<std::size_t>(clip->channels()))
      return false;
    Put(out, static_cast<std::uint16_t>(clip->name().size()));
    out += clip->name();
    Put(out, static_cast<std::uint32_t>(clip->channels()));
    Put(out, static_cast<std::uint32_t>(clip->frequency()));
    Put(out, static_cast<std::uint64_t>(clip->samples()));
  }
  Put(out, Fnv1a(out.data(), out.size()));
  for (const platform::AudioClipRef& clip : clips) {
    const std::vector<float>& pcm = clip->floatData();
    out.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * sizeof(float));
  }
  Put(out, Fnv1a(out.data(), out.size()));

  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // In the target's own folder, so the rename stays within one file system; the process id keeps
  // two runs from writing the same temporary file.
  const std::filesystem::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    // The flush brings out errors in buffered data before the file is renamed into place.
    if (!o.write(out.data(), static_cast<std::streamsize>(out.size())) || !o.flush()) {
      o.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (!ec) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

}  // namespace cranked
