#pragma once
// Kill trials: the game rides a career level headless, writing to a store that already
// holds progress, and is ended at a random moment (often while the completion panel shows)
// by SIGKILL, or by SIGTERM, SIGINT or SIGHUP. Afterwards the store must pass SQLite's
// integrity check, open without a warning, keep every value it held before, and hold the
// ride's coins, best time and unlock whenever the completion had been announced (a quit
// signal must also end the run with exit code 0).
#include <cstdint>
#include <string>

#include "support/Harness.h"

namespace cranked::test {

class KillHarness {
 public:
  static std::string Trial(const Harness::Options& options, std::uint64_t seed);
};

}  // namespace cranked::test
