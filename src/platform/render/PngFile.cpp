/*
 * Turns RGBA pixels into PNG bytes in memory and puts them on disk. Write and WriteNew both encode
 * before they touch the disk, so a picture that fails to encode creates or truncates no file. They
 * differ in how they open the file and share WriteAll, which takes over the descriptor and closes
 * it on success and failure alike.
 */
#include "platform/render/PngFile.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

// Callback for stb_image_write, which may deliver the file in several pieces; `context` is the
// output vector.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Writes all of `bytes` to `fd` and closes it; false with errno's reason.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      error = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result counts too.
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool PngFile::Encode(const std::vector<std::uint8_t>& rgba, int width, int height,
                     std::vector<std::uint8_t>& png) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
  std::vector<std::uint8_t> opaque = rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  // Append adds at the end, so bytes left from an earlier call must go first.
  png.clear();
  return stbi_write_png_to_func(Append, &png, width, height, 4, opaque.data(), width * 4) != 0;
}

bool PngFile::Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
                    int height, std::string& error) {
  std::vector<std::uint8_t> png;
  if (!Encode(rgba, width, height, png)) {
    error = "no picture to write";
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  return WriteAll(fd, png, error);
}

std::filesystem::path PngFile::WriteNew(const std::filesystem::path& folder, const std::string& stem,
                                        const std::vector<std::uint8_t>& rgba, int width, int height,
                                        std::string& error) {
  std::vector<std::uint8_t> png;
  if (!Encode(rgba, width, height, png)) {
    error = "no picture to write";
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (int n = 1; n < 1000; ++n) {
    const std::filesystem::path path = folder / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
    // O_EXCL makes the test for an existing name and the creation one step, so no other process
    // can slip a file in between.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = std::strerror(errno);
      return {};
    }
    if (!WriteAll(fd, png, error)) {
      // The removal reports into `ec`, leaving the reason for the failed write in `error`.
      std::filesystem::remove(path, ec);
      return {};
    }
    return path;
  }
  error = "too many screenshots named " + stem;
  return {};
}

}  // namespace platform
