/*
 * Gives tests a scoped recording of the platform log that they can search by line.
 */
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace cranked::test {

// Collects the platform log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    id_ = platform::Log::AddListener(
        [this](platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { platform::Log::RemoveListener(id_); }
  // The registered callback holds this object's address and the destructor removes it by id, so a
  // copy would remove a listener it never added.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Compares whole lines, so part of a message does not count.
  int Count(std::string_view line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(line)));
  }
  bool Has(std::string_view line) const { return Count(line) > 0; }

  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

}  // namespace cranked::test
