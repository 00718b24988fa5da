// Reading small files whole under a size cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/AtomicFile.h"
#include "support/TempDir.h"

namespace platform {
namespace {

// A file's bytes: position i holds i * 7 + its length, so a short or shifted read shows.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + n);
  return v;
}

TEST(AtomicFileRead, ReadsWholeFilesUpToTheCapAndRefusesLargerOnes) {
  cranked::test::TempDir dir;
  // Sizes around the first buffer (4 KB), its doublings and the cap itself.
  struct Case {
    std::size_t size, cap;
    bool ok;
  } cases[] = {{0, 100, true},        {1, 100, true},           {100, 100, true},
               {101, 100, false},     {4095, 1 << 20, true},    {4096, 1 << 20, true},
               {4097, 1 << 20, true}, {70000, 1 << 20, true},   {70000, 69999, false},
               {70000, 70000, true},  {1 << 20, 1 << 20, true}, {(1 << 20) + 1, 1 << 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + ", cap " + std::to_string(c.cap));
    const auto path = dir / "f.bin";
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(path, Pattern(c.size), error)) << error;
    std::vector<std::uint8_t> bytes{1, 2, 3};
    error.clear();
    EXPECT_EQ(AtomicFile::Read(path, c.cap, bytes, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, Pattern(c.size));
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(error, "it is larger than " + std::to_string(c.cap) + " bytes");
    }
  }
}

TEST(AtomicFileRead, DoesNotTrustTheSizeTheFileReports) {
  // The kernel's own files report a size of 0 and still have content.
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(AtomicFile::Read("/proc/self/status", 1 << 20, bytes, error)) << error;
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
  EXPECT_NE(text.find("VmPeak:"), std::string::npos);
  // And a cap applies to them as to any file.
  EXPECT_FALSE(AtomicFile::Read("/proc/self/status", 10, bytes, error));
  EXPECT_TRUE(bytes.empty());

  cranked::test::TempDir dir;
  EXPECT_FALSE(AtomicFile::Read(dir / "missing", 100, bytes, error));
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
}

}  // namespace
}  // namespace platform
