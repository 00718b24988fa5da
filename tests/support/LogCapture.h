#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace cranked::test {

// Collects the log's lines for as long as it lives. The listener goes with the object, so a
// failing assertion that leaves the test early never leaves the log writing into a dead vector.
class LogCapture {
 public:
  enum class Only { All, Warnings };
  explicit LogCapture(Only only = Only::All);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line seen so far (only the warnings for Only::Warnings), oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  // How many lines are exactly `line`; whether one is.
  int Count(std::string_view line) const;
  bool Has(std::string_view line) const { return Count(line) > 0; }
  // Whether a line contains `part`.
  bool Contains(std::string_view part) const;
  // Stops listening early (the lines stay readable).
  void Stop();

 private:
  std::vector<std::string> lines_;
  int id_ = 0;
};

}  // namespace cranked::test
