/*
 * Plays one random ride in a child process and judges how it ends. The seed fixes the track,
 * timing, script and options; the script goes to a file in the trial's folder and is passed to the
 * game by path. The outcome runs through a chain of checks in which the first that fits names the
 * problem, and the store is examined when that chain found none. A failing trial keeps its folder
 * and reports the full command, the end of stderr and the way to repeat it.
 */
#include "support/RideSoak.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"

namespace cranked::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kWallLimit = 600s;  // far beyond any ride's real time: a hang

const char* const kKeys[] = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "W", "A",      "S",
                             "D",       "Space",     "LeftShift", "E",          "R", "Escape", "F11"};

// Makes 0 to 199 events in no order of time, about a quarter of them axis moves and the rest key
// presses or releases.
std::string RandomScript(std::mt19937_64& rng, double seconds) {
  nlohmann::json events = nlohmann::json::array();
  const int n = static_cast<int>(rng() % 200);
  for (int i = 0; i < n; ++i) {
    nlohmann::json e;
    // Rounded to hundredths of a second: with 33 seconds and a draw of 1234, 4.0722 becomes 4.07.
    e["t"] = std::round(seconds * static_cast<double>(rng() % 10000) / 10000.0 * 100.0) / 100.0;
    if (rng() % 4 == 0) {
      e["axis"] = rng() % 2 ? "Horizontal" : "Vertical";
      // Gives -1.00 to 1.00 in steps of 0.01; a draw of 150 becomes 0.5.
      e["value"] = static_cast<double>(static_cast<int>(rng() % 201) - 100) / 100.0;
    } else {
      e["key"] = kKeys[rng() % std::size(kKeys)];
      e["down"] = rng() % 2 == 0;
    }
    events.push_back(e);
  }
  return events.dump();
}

// Makes one to four edits that replace a character, delete up to eight or insert one. The result
// can still be valid JSON, for example when one digit becomes another, which is why Trial accepts
// exit code 0 for a damaged script too.
std::string Damaged(std::string text, std::mt19937_64& rng) {
  if (text.empty()) return "[";
  for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) {
    const std::size_t at = rng() % text.size();
    switch (rng() % 3) {
      case 0:
        text[at] = static_cast<char>(rng() % 128);
        break;
      case 1:
        text.erase(at, 1 + rng() % 8);
        break;
      default:
        text.insert(at, std::string(1, "{}[],:\"0-e9.tnf"[rng() % 15]));
    }
    // Keeps the text non-empty, because the next pass takes a remainder by its size.
    if (text.empty()) text = "]";
  }
  return text;
}

}  // namespace

std::string RideSoak::Trial(const Harness::Options& options, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  const fs::path dir = Harness::TrialDir(options, "soak", seed);
  const int track = static_cast<int>(rng() % 16);  // 0: the stunt track
  static constexpr double kFrameTimes[] = {1.0 / 30, 1.0 / 60, 1.0 / 144, 0.25};
  // One trial in five draws a frame time from 0.005 to 0.2499 s (a draw of 1000 gives 0.105); the
  // others take one from the table.
  const double frameTime = rng() % 5 == 0 ? 0.005 + static_cast<double>(rng() % 2450) / 10000.0
                                          : kFrameTimes[rng() % std::size(kFrameTimes)];
  const double seconds = 20.0 + static_cast<double>(rng() % 70);
  const bool damaged = rng() % 7 == 0;
  std::string script = RandomScript(rng, seconds);
  if (damaged) script = Damaged(std::move(script), rng);
  const fs::path scriptPath = dir / "input.json";
  // The temporary stream closes at the end of this statement, so the script is complete before the
  // game starts.
  std::ofstream(scriptPath, std::ios::binary) << script;

  char frameText[32];
  std::snprintf(frameText, sizeof frameText, "%.6g", frameTime);
  // A braced list is evaluated from left to right, so the draws inside it keep a fixed order and a
  // seed repeats the same command.
  std::vector<std::string> command = {options.exe.string(),
                                      "--headless",
                                      "--ride",
                                      track == 0 ? std::string("stunt") : "career:" + std::to_string(track),
                                      "--bike",
                                      std::to_string(rng() % 6),
                                      "--rider",
                                      std::to_string(rng() % 4),
                                      "--frame-time",
                                      frameText,
                                      "--seed",
                                      std::to_string(rng()),
                                      "--max-seconds",
                                      std::to_string(static_cast<int>(seconds)),
                                      "--input",
                                      scriptPath.string(),
                                      "--data-dir",
                                      dir.string(),
                                      "--report",
                                      "json"};
  if (rng() % 3 == 0) command.push_back("--autopilot");
  if (rng() % 2 == 0) command.push_back("--exit-on-end");

  std::string why;
  {
    ChildProcess ride(command, true);
    if (!ride.started()) {
      why = "the game did not start";
    } else if (!ride.Wait(kWallLimit)) {
      why = "still riding after " + std::to_string(kWallLimit.count()) + " s of real time";
    } else if (ride.err().find("runtime error") != std::string::npos ||
               ride.err().find("AddressSanitizer") != std::string::npos) {
      why = "a sanitizer report";
    } else if (ride.exited() && ride.exitCode() == 2 && damaged) {
      // Exit code 2 is accepted just for a damaged script; with an intact one the next branch
      // reports it as a failure.
      std::istringstream err(ride.err());
      int messages = 0;
      for (std::string line; std::getline(err, line);) messages += line.starts_with("[info]") ? 0 : 1;
      if (messages != 1)
        why = "a damaged script gave " + std::to_string(messages) + " message lines, not one";
    } else if (!ride.exited() || ride.exitCode() != 0) {
      why = "it ended with " + ride.Describe();
    } else {
      // Skips whatever was printed before the first brace; without a brace the entire output is
      // tested.
      const std::string report =
          ride.out().substr(ride.out().find('{') == std::string::npos ? 0 : ride.out().find('{'));
      if (!nlohmann::json::accept(report)) why = "the report is not JSON";
    }
    if (why.empty()) {
      if (const std::string check = Harness::IntegrityCheck(dir / "prefs.sqlite3"); check != "ok")
        why = "store: " + check;
    }
    if (!why.empty()) {
      const std::string tail =
          ride.err().size() > 600 ? ride.err().substr(ride.err().size() - 600) : ride.err();
      why += "\n  its stderr ends: " + tail;
    }
  }
  if (why.empty()) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    return "";
  }
  return ShellCommand(command) + "\n  " + why + "\n  (" + Harness::Repeat("soak", seed) + ")";
}

}  // namespace cranked::test
