// cranked_harness kill|store|soak N [--seed S] [--jobs J] [--exe PATH] [--work DIR]
// Runs N trials of one harness and prints "tried T, failed F" and the first failure's
// command; exit code 1 when a trial failed, 2 for a bad command line.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "support/Harness.h"
#include "support/KillHarness.h"
#include "support/RideSoak.h"
#include "support/StoreMutation.h"

namespace {

namespace fs = std::filesystem;
using cranked::test::Harness;

int Usage(const char* why) {
  std::fprintf(stderr,
               "cranked_harness: %s\n"
               "usage: cranked_harness kill|store|soak N [--seed S] [--jobs J] [--exe PATH] [--work DIR]\n",
               why);
  return 2;
}

// Accepts only a complete unsigned decimal: empty text, a sign, a space, overflow or trailing
// characters all fail. "12x" fails because parsing stops before the end, though `out` has already
// become 12, so use it only on success.
bool Whole(const char* text, std::uint64_t& out) {
  const char* end = text + std::strlen(text);
  const auto [p, ec] = std::from_chars(text, end, out);
  return *text && ec == std::errc() && p == end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage("needs a harness and a number of trials");
  const std::string harness = argv[1];
  Harness::Trial trial;
  if (harness == "kill") {
    trial = cranked::test::KillHarness::Trial;
  } else if (harness == "store") {
    trial = cranked::test::StoreMutation::Trial;
  } else if (harness == "soak") {
    trial = cranked::test::RideSoak::Trial;
  } else {
    return Usage("the harness is kill, store or soak");
  }
  Harness::Options options;
  std::uint64_t n = 0;
  // The upper bound also keeps the cast to int below in range.
  if (!Whole(argv[2], n) || n > 1'000'000) return Usage("N is a whole number of trials");
  options.trials = static_cast<int>(n);
  // hardware_concurrency may return 0, and one core halves to 0; both become one job. Eight gives
  // four.
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
  char self[4096] = {};
  // readlink adds no terminator, so the buffer starts zeroed and its last byte is held back. The
  // game is looked for beside this program unless --exe says otherwise.
  if (readlink("/proc/self/exe", self, sizeof self - 1) > 0)
    options.exe = fs::path(self).parent_path() / "cranked";
  options.work = fs::temp_directory_path() / ("cranked-harness-" + std::to_string(getpid()));
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    // Each option takes exactly one value, and a repeated option overrides the earlier one.
    if (i + 1 >= argc) return Usage(("missing the value of " + flag).c_str());
    const char* value = argv[++i];
    std::uint64_t v = 0;
    if (flag == "--seed" && Whole(value, v)) {
      options.seed = v;
    } else if (flag == "--jobs" && Whole(value, v) && v >= 1 && v <= 64) {
      options.jobs = static_cast<int>(v);
    } else if (flag == "--exe") {
      options.exe = value;
    } else if (flag == "--work") {
      options.work = value;
    } else {
      return Usage(("bad option " + flag + " " + value).c_str());
    }
  }
  // In-process store trials fork; threads that could hold a lock at a fork stay out.
  if (harness == "store") options.jobs = 1;
  // Checked after the options so that --exe counts. Store trials are exempt as they run in this
  // process.
  if (harness != "store" && !fs::exists(options.exe))
    return Usage(("no game binary at " + options.exe.string()).c_str());
  fs::create_directories(options.work);
  const Harness::Tally tally = Harness::Run(options, trial);
  std::printf("%s\n", tally.Summary(harness).c_str());
  // After a failure the work folder stays for inspection. Errors while deleting it don't change
  // the exit code.
  if (tally.failed == 0) {
    std::error_code ec;
    fs::remove_all(options.work, ec);
  }
  return tally.failed == 0 ? 0 : 1;
}
