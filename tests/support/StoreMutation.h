#pragma once
// Store mutation trials: a played preference store is damaged at random (bit flips, noise,
// zeroed, copied or swapped pages, cuts, appended garbage, in the main file or its log) and
// opened. It must never crash or hang, warn at most once, set a file aside only byte for
// byte and only with its warning, and leave a healthy store that saves.
#include <cstdint>
#include <string>

#include "support/Harness.h"

namespace cranked::test {

class StoreMutation {
 public:
  // One trial (in a forked child when options.isolate).
  static std::string Trial(const Harness::Options& options, std::uint64_t seed);
};

}  // namespace cranked::test
