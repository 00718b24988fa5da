#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Any thread may log (the sound bank's workers, the URL opener's waiter): the listener list
// is guarded, and listeners are called outside the lock, so one may log or remove itself.
struct LogState {
  std::shared_ptr<spdlog::logger> logger;
  std::mutex mutex;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  std::atomic<bool> quiet = false;
};

LogState& State() {
  static LogState state;
  static std::once_flag made;
  std::call_once(made, [] {
    state.logger =
        std::make_shared<spdlog::logger>("cranked", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    state.logger->set_pattern("[%l] %v");
  });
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
  std::vector<std::pair<int, Log::Listener>> listeners;
  {
    std::lock_guard lock(s.mutex);
    listeners = s.listeners;
  }
  for (auto& [id, listener] : listeners) listener(level, line);
}
}  // namespace

void Log::Info(std::string_view line) { Emit(Level::Info, line); }
void Log::Warning(std::string_view line) { Emit(Level::Warning, line); }

int Log::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.listeners.emplace_back(s.nextId, std::move(listener));
  return s.nextId++;
}

void Log::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace platform
