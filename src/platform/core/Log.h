#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The platform log: plain lines at two levels, on standard error (standard output is kept
// for reports). Listeners see every line (tests use them).
class Log {
 public:
  enum class Level { Info, Warning };
  using Listener = std::function<void(Level, std::string_view)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  // Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  // Quiet mode drops information lines from standard error (listeners still get them).
  static void SetQuiet(bool quiet);
};

}  // namespace platform
