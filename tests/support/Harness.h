#pragma once
// Runs many seeded trials of a harness (kills, store mutations, random rides) in parallel and
// tallies them: how many were tried, how many failed, and the first failure's command.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace cranked::test {

class Harness {
 public:
  struct Options {
    std::filesystem::path exe;   // the game's binary
    std::filesystem::path work;  // scratch folder; a failing trial's files stay there
    std::uint64_t seed = 1;      // trial i runs with seed + i
    int trials = 10;
    int jobs = 2;
    // In-process trials run in a forked child, so a crash or a hang is one failure, not the
    // end of the run (a sanitizer build in a test may skip the fork: it stops at a crash).
    bool isolate = true;
  };
  struct Tally {
    int tried = 0, failed = 0;
    std::string firstFailure;  // "" or the failing trial's report: the command, then why
    // "NAME: tried T, failed F" and, after a failure, its report.
    std::string Summary(const std::string& name) const;
  };
  // A trial answers "" when it held, else its report, whose first line is a command that
  // repeats it.
  using Trial = std::function<std::string(const Options&, std::uint64_t seed)>;

  static Tally Run(const Options& options, const Trial& trial);
  // The command that repeats one trial of the harness tool.
  static std::string Repeat(const char* harness, std::uint64_t seed);
  // SQLite's integrity check of a store ("ok" when healthy; an absent file is healthy).
  static std::string IntegrityCheck(const std::filesystem::path& store);
  // A fresh folder for one trial under options.work.
  static std::filesystem::path TrialDir(const Options& options, const char* harness, std::uint64_t seed);
};

}  // namespace cranked::test
