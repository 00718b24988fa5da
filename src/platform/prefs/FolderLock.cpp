/*
 * Takes an exclusive flock on a descriptor of the folder itself and keeps that descriptor open for
 * the object's lifetime. Only a lock still busy at the deadline throws; other failures leave fd_
 * at -1.
 */
#include "platform/prefs/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform {

StoreInUseError::StoreInUseError(const std::filesystem::path& folder)
    : std::runtime_error("another Cranked is using the data folder " + folder.string() +
                         "; quit it first, or give this one its own folder with --data-dir") {}

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Non-blocking tries keep the deadline in force: with a wait of 120 ms they fall at about 0, 50,
  // 100 and 150 ms, and the last one throws.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK || errno == EINTR;
    if (!busy || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (busy) throw StoreInUseError(folder);
      return;  // a file system without locks: run unlocked
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  fd_ = fd;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace platform
