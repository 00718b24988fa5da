#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

namespace {
std::string Why() { return std::strerror(errno); }
}  // namespace

std::string AtomicFile::UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool AtomicFile::Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                       std::string& error) {
  std::error_code ec;
  const std::filesystem::path dir = path.parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return error = "cannot create " + dir.string() + ": " + ec.message(), false;
  const std::filesystem::path tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return error = "cannot write " + tmp.string() + ": " + Why(), false;
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      error = "cannot write " + tmp.string() + ": " + (n < 0 ? Why() : std::string("no space"));
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = "cannot sync " + tmp.string() + ": " + Why();
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot close " + tmp.string() + ": " + Why();
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot rename " + tmp.string() + " to " + path.filename().string() + ": " + Why();
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is durable once the folder's entry is synced.
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes,
                      std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return error = "cannot open " + path.string() + ": " + Why(), false;
  // Read at most one byte past the cap: a larger file is refused without reading it whole.
  // Its size on disk only sizes the first buffer (it is not trusted: the file may grow while
  // being read, and some files report 0); the buffer grows as the reads fill it, so a small
  // file under a large cap costs its own size, not the cap's.
  const std::size_t limit = maxBytes + 1;
  std::size_t want = 4096;
  if (struct stat st{}; ::fstat(fd, &st) == 0 && st.st_size > 0)
    want = std::max(want, static_cast<std::size_t>(st.st_size) + 1);
  bytes.resize(std::min(want, limit));
  std::size_t done = 0;
  while (done < limit) {
    if (done == bytes.size()) bytes.resize(std::min(bytes.size() * 2, limit));
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path.string() + ": " + Why();
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done > maxBytes) {
    bytes.clear();
    return error = "it is larger than " + std::to_string(maxBytes) + " bytes", false;
  }
  bytes.resize(done);
  bytes.shrink_to_fit();
  return true;
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& path) {
  const std::string base = path.string() + ".corrupt-" + UtcStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  std::filesystem::rename(path, target, ec);
  if (ec) return {};
  return target;
}

}  // namespace platform
