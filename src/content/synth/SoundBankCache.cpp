#include "content/synth/SoundBankCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace cranked {

namespace {

constexpr char kMagic[8] = {'C', 'R', 'K', 'S', 'N', 'D', '1', '\0'};
constexpr std::uint64_t kMaxFile = 512ull << 20;  // far above the bank's size

std::uint64_t Fnv1a(const char* data, std::size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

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

}  // namespace

std::optional<std::vector<platform::AudioClipRef>> SoundBankCache::Load(
    const std::filesystem::path& file, const std::vector<std::string>& names) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size < sizeof kMagic + sizeof(std::uint32_t) + sizeof(std::uint64_t) || size > kMaxFile)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body, sizeof stored);
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || Fnv1a(bytes.data(), body) != stored)
    return std::nullopt;

  Reader r{bytes.data() + sizeof kMagic, bytes.data() + body};
  std::uint32_t count = 0;
  if (!r.Get(count) || count != names.size()) return std::nullopt;
  std::vector<platform::AudioClipRef> clips;
  clips.reserve(count);
  for (const std::string& name : names) {
    std::uint16_t nameLength = 0;
    const char* text = nullptr;
    std::uint32_t channels = 0, frequency = 0;
    std::uint64_t frames = 0;
    if (!r.Get(nameLength) || !r.Bytes(nameLength, text) || std::string_view(text, nameLength) != name)
      return std::nullopt;
    if (!r.Get(channels) || !r.Get(frequency) || !r.Get(frames)) return std::nullopt;
    if (channels < 1 || channels > 2 || frames > kMaxFile / sizeof(float)) return std::nullopt;
    const std::size_t values = static_cast<std::size_t>(frames) * channels;
    const char* samples = nullptr;
    if (!r.Bytes(values * sizeof(float), samples)) return std::nullopt;
    std::vector<float> pcm(values);
    std::memcpy(pcm.data(), samples, values * sizeof(float));
    clips.push_back(platform::AudioClip::FromFloat(name, std::move(pcm), static_cast<int>(channels),
                                                   static_cast<int>(frequency)));
    if (!clips.back()) return std::nullopt;
  }
  if (r.p != r.end) return std::nullopt;
  return clips;
}

bool SoundBankCache::Save(const std::filesystem::path& file,
                          const std::vector<platform::AudioClipRef>& clips) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, static_cast<std::uint32_t>(clips.size()));
  for (const platform::AudioClipRef& clip : clips) {
    if (!clip || clip->format() != platform::AudioClip::Format::Float32) return false;
    Put(out, static_cast<std::uint16_t>(clip->name().size()));
    out += clip->name();
    Put(out, static_cast<std::uint32_t>(clip->channels()));
    Put(out, static_cast<std::uint32_t>(clip->frequency()));
    Put(out, static_cast<std::uint64_t>(clip->samples()));
    const std::vector<float>& pcm = clip->floatData();
    out.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * sizeof(float));
  }
  Put(out, Fnv1a(out.data(), out.size()));

  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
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
