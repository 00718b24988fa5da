#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace cranked::test {

// A fresh, empty folder for one test under the system's temporary folder, named after the
// process, the running test and `tag`. It goes, with everything in it, when the object goes,
// unless CRANKED_KEEP_TEST_FILES is set (then its path is printed to look at what was written).
class TempDir {
 public:
  explicit TempDir(std::string_view tag = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  std::string str() const { return path_.string(); }
  // Writes `text` to a file in the folder and returns its path.
  std::filesystem::path Write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace cranked::test
