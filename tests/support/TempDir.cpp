/*
 * Gives a test its own folder: the constructor makes a unique name and an empty folder, and the
 * destructor deletes it unless the environment asks to keep it.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace cranked::test {

namespace {
std::string TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "none";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    // Parameterised tests have slashes in their names, which would nest folders:
    // "All/Rides.Start/3" becomes "All_Rides.Start_3".
    if (c == '/') c = '_';
  }
  return name;
}
}  // namespace

TempDir::TempDir(std::string_view tag) {
  static std::atomic<int> counter = 0;
  std::string name =
      "cranked-" + std::to_string(::getpid()) + "-" + TestName() + "-" + std::to_string(counter++);
  if (!tag.empty()) name += "-" + std::string(tag);
  path_ = std::filesystem::temp_directory_path() / name;
  // An earlier process with the same id may have left this folder behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  if (std::getenv("CRANKED_KEEP_TEST_FILES") != nullptr) {
    std::cerr << "kept test files in " << path_.string() << "\n";
    return;
  }
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view text) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace cranked::test
