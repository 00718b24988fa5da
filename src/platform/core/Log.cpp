#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace {
struct LogState {
  std::shared_ptr<spdlog::logger> logger;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool quiet = false;
};

LogState& State() {
  static LogState state = [] {
    LogState s;
    s.logger = std::make_shared<spdlog::logger>("cranked",
                                                std::make_shared<spdlog::sinks::stderr_sink_st>());
    s.logger->set_pattern("[%l] %v");
    return s;
  }();
  return state;
}

void Emit(Log::Level level, std::string_view line) {
  LogState& s = State();
  if (level == Log::Level::Warning) {
    s.logger->warn("{}", line);
  } else if (!s.quiet) {
    s.logger->info("{}", line);
  }
  // Copy: a listener may remove itself.
  auto listeners = s.listeners;
  for (auto& [id, listener] : listeners) listener(level, line);
}
}  // namespace

void Log::Info(std::string_view line) { Emit(Level::Info, line); }
void Log::Warning(std::string_view line) { Emit(Level::Warning, line); }

int Log::AddListener(Listener listener) {
  LogState& s = State();
  s.listeners.emplace_back(s.nextId, std::move(listener));
  return s.nextId++;
}

void Log::RemoveListener(int id) {
  auto& l = State().listeners;
  std::erase_if(l, [id](const auto& p) { return p.first == id; });
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace platform
