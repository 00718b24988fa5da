#pragma once
// Ending a run from outside: SIGTERM, SIGINT and SIGHUP ask the run to save and quit at the
// end of its frame instead of killing it mid-write.
namespace platform {

class QuitSignals {
 public:
  // Installs the handlers for SIGTERM, SIGINT and SIGHUP, and ignores SIGXFSZ so a write
  // beyond the file-size limit fails (and is handled like a full disk) instead of killing
  // the process. Safe to call more than once.
  static void Install();
  // The signal that asked to quit, or 0.
  static int Received();
  // Forgets a received signal (tests).
  static void Reset();
};

}  // namespace platform
