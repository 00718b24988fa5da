/*
 * Copies log lines into a vector through a listener that points at this object and so has to be
 * removed before the object goes.
 */
#include "support/LogCapture.h"

#include <algorithm>

namespace cranked::test {

// lines_ is declared before id_, so the vector is ready before the listener can write to it.
LogCapture::LogCapture(Only only)
    : id_(platform::Log::AddListener([this, only](platform::Log::Level level, std::string_view line) {
        if (only == Only::All || level == platform::Log::Level::Warning) lines_.emplace_back(line);
      })) {}

LogCapture::~LogCapture() { Stop(); }

void LogCapture::Stop() {
  if (id_ != 0) platform::Log::RemoveListener(id_);
  // Zero marks it as stopped, so the destructor can call Stop again.
  id_ = 0;
}

int LogCapture::Count(std::string_view line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

bool LogCapture::Contains(std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace cranked::test
