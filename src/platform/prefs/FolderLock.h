#pragma once
// One running game per data folder: an advisory lock on the folder itself, held for the
// run's lifetime. It creates no file, so a read-only folder can still be locked.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// Another process is using the data folder (the lock stayed taken for the whole wait).
class StoreInUseError : public std::runtime_error {
 public:
  explicit StoreInUseError(const std::filesystem::path& folder);
};

class FolderLock {
 public:
  // Takes the lock on `folder`, waiting up to `wait` for another holder to let go; throws
  // StoreInUseError when it does not. A folder that cannot be opened is not locked (the
  // store then says what is wrong with it).
  FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
