// fuzz_data: seeded mutations of the designer data files, each tried on the real game.
//
//   fuzz_data --cranked PATH --data DIR [--count N] [--seed S] [--jobs J] [--timeout SECONDS]
//   fuzz_data --cranked PATH --data DIR --seed S --case I     (one case again, with its output)
//
// Each case copies the data folder, changes one file (DataMutator) and runs the game on the
// copy ($CRANKED_DATA): a headless ride of the changed track, bicycle or rider with the
// autopilot, or the splash and the menu for the other files. A case passes when the game
// either plays (exit 0) or refuses at start with exit 2 and exactly one line naming a data
// file. A crash, a sanitizer report, another exit code, more than one line or a run past the
// timeout fails. Prints the tried, accepted, refused and failed counts and the first failure's
// command; exits 1 when any case failed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DataMutator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string cranked;
  fs::path data;
  std::uint64_t count = 100, seed = 1, jobs = 2;
  long long only = -1;  // --case
  double timeout = 120.0;
};

struct Case {
  std::uint64_t index = 0;
  fuzz::Mutation mutation;
  fs::path dir;
  std::vector<std::string> args;
  pid_t pid = -1;
  std::chrono::steady_clock::time_point started;
  bool timedOut = false;
};

// The part of a JSON pointer after `prefix` as an index ("/bicycles/3/..." -> 3), or 0.
int IndexAfter(const std::string& description, const std::string& prefix) {
  if (description.rfind(prefix, 0) != 0) return 0;
  if (description.find(" removed") != std::string::npos || description.find(" emptied") != std::string::npos)
    return 0;
  return std::atoi(description.c_str() + prefix.size());
}

// What the game is asked to do with the changed file: ride what it describes.
std::vector<std::string> RunFor(const fuzz::Mutation& m) {
  std::vector<std::string> ride = {"--autopilot", "--max-seconds", "12"};
  auto with = [&ride](std::vector<std::string> head) {
    head.insert(head.end(), ride.begin(), ride.end());
    return head;
  };
  if (m.file.rfind("levels/", 0) == 0)
    return with({"--ride", "career:" + std::to_string(std::atoi(m.file.c_str() + 7))});
  if (m.file == "stunt-track.json") return with({"--ride", "stunt"});
  if (m.file == "bicycles.json")
    return with({"--ride", "career:1", "--bike", std::to_string(IndexAfter(m.description, "/bicycles/"))});
  if (m.file == "riders.json")
    return with({"--ride", "career:1", "--rider", std::to_string(IndexAfter(m.description, "/riders/"))});
  return {"--max-seconds", "4"};  // the splash, then the menu that reads the other files
}

std::string Quoted(const std::string& s) {
  if (s.find_first_of(" \"'$\\") == std::string::npos && !s.empty()) return s;
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string CommandLine(const Options& o, const Case& c) {
  std::string line = "CRANKED_DATA=" + Quoted((c.dir / "data").string()) + " " + Quoted(o.cranked);
  for (const std::string& a : c.args) line += " " + Quoted(a);
  return line;
}

void Prepare(const Options& o, const fuzz::DataMutator& mutator, fs::path root, Case& c) {
  c.mutation = mutator.Make(o.seed, c.index);
  c.dir = root / ("case-" + std::to_string(c.index));
  fs::remove_all(c.dir);
  fs::create_directories(c.dir / "store");
  fs::copy(o.data, c.dir / "data", fs::copy_options::recursive);
  std::ofstream(c.dir / "data" / c.mutation.file, std::ios::binary | std::ios::trunc) << c.mutation.text;
  c.args = {"--headless", "--data-dir", (c.dir / "store").string()};
  for (const std::string& a : RunFor(c.mutation)) c.args.push_back(a);
}

void Start(const Options& o, Case& c) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("CRANKED_DATA=", 0) != 0) env.push_back(*e);
  }
  env.push_back("CRANKED_DATA=" + (c.dir / "data").string());
  env.push_back("ALSOFT_DRIVERS=null");
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = o.cranked;
  argv.push_back(program.data());
  for (std::string& a : c.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, (c.dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, (c.dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&c.pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&files);
  c.started = std::chrono::steady_clock::now();
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "" when the case passed, else why not; `refused` says which way it passed.
std::string Judge(const Case& c, int status, bool& refused) {
  refused = false;
  if (c.timedOut) return "still running after the timeout";
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::vector<std::string> lines;
  std::istringstream err(ReadFile(c.dir / "stderr"));
  for (std::string line; std::getline(err, line);) {
    if (line.rfind("[info]", 0) == 0 || line.rfind("[warning]", 0) == 0) continue;
    lines.push_back(line);
  }
  if (code == 0) return lines.empty() ? "" : "exit 0 with output: " + lines.front();
  if (code != 2) return "exit " + std::to_string(code) + (lines.empty() ? "" : ": " + lines.front());
  refused = true;
  const std::string named = "cranked: " + (c.dir / "data").string() + "/";
  if (lines.size() != 1) return "exit 2 with " + std::to_string(lines.size()) + " lines instead of one";
  if (lines[0].rfind(named, 0) != 0 || lines[0].find(".json: ") == std::string::npos)
    return "exit 2 without naming a data file: " + lines[0];
  return "";
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "fuzz_data: %s\nusage: fuzz_data --cranked PATH --data DIR [--count N] [--seed S] "
               "[--jobs J] [--timeout SECONDS] [--case I]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + a).c_str());
    const std::string v = argv[++i];
    try {
      if (a == "--cranked")
        o.cranked = v;
      else if (a == "--data")
        o.data = v;
      else if (a == "--count")
        o.count = std::stoull(v);
      else if (a == "--seed")
        o.seed = std::stoull(v);
      else if (a == "--jobs")
        o.jobs = std::max<std::uint64_t>(1, std::stoull(v));
      else if (a == "--timeout")
        o.timeout = std::stod(v);
      else if (a == "--case")
        o.only = std::stoll(v);
      else
        return Usage(("unknown option " + a).c_str());
    } catch (const std::exception&) {
      return Usage(("bad value for " + a + ": " + v).c_str());
    }
  }
  if (o.cranked.empty() || ::access(o.cranked.c_str(), X_OK) != 0) return Usage("--cranked names no program");
  if (o.data.empty() || !fs::is_directory(o.data)) return Usage("--data names no folder");

  const fuzz::DataMutator mutator(o.data);
  const fs::path root = fs::temp_directory_path() / ("fuzz-data-" + std::to_string(::getpid()));
  fs::create_directories(root);

  std::vector<Case> pending;
  if (o.only >= 0) {
    pending.push_back({static_cast<std::uint64_t>(o.only)});
  } else {
    for (std::uint64_t i = 0; i < o.count; ++i) pending.push_back({i});
  }
  std::map<pid_t, Case> running;
  std::uint64_t tried = 0, accepted = 0, refused = 0, failed = 0;
  long long firstFailure = -1;
  std::size_t next = 0;
  while (next < pending.size() || !running.empty()) {
    while (next < pending.size() && running.size() < o.jobs) {
      Case c = pending[next++];
      Prepare(o, mutator, root, c);
      Start(o, c);
      if (c.pid < 0) {
        std::fprintf(stderr, "fuzz_data: cannot start %s\n", o.cranked.c_str());
        return 2;
      }
      running.emplace(c.pid, std::move(c));
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, WNOHANG);
    if (done <= 0) {
      for (auto& [pid, c] : running) {
        const double age =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - c.started).count();
        if (age > o.timeout && !c.timedOut) {
          c.timedOut = true;
          ::kill(pid, SIGKILL);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    auto it = running.find(done);
    if (it == running.end()) continue;
    Case c = std::move(it->second);
    running.erase(it);
    ++tried;
    bool wasRefused = false;
    const std::string why = Judge(c, status, wasRefused);
    if (o.only >= 0) {
      std::printf("case %llu: %s %s\ncommand: %s\nexit: %s\n", static_cast<unsigned long long>(c.index),
                  c.mutation.file.c_str(), c.mutation.description.c_str(), CommandLine(o, c).c_str(),
                  why.empty() ? (wasRefused ? "refused as it should be" : "played") : why.c_str());
      std::printf("stderr:\n%s", ReadFile(c.dir / "stderr").c_str());
      std::printf("the case's files stay in %s\n", c.dir.c_str());
      return why.empty() ? 0 : 1;
    }
    if (!why.empty()) {
      ++failed;
      std::printf("FAIL case %llu: %s %s: %s\n", static_cast<unsigned long long>(c.index),
                  c.mutation.file.c_str(), c.mutation.description.c_str(), why.c_str());
      if (firstFailure < 0 || static_cast<long long>(c.index) < firstFailure)
        firstFailure = static_cast<long long>(c.index);
    } else {
      ++(wasRefused ? refused : accepted);
    }
    fs::remove_all(c.dir);
  }
  fs::remove_all(root);
  std::printf("fuzz-data: %llu tried, %llu failed (%llu played, %llu refused at start; seed %llu)\n",
              static_cast<unsigned long long>(tried), static_cast<unsigned long long>(failed),
              static_cast<unsigned long long>(accepted), static_cast<unsigned long long>(refused),
              static_cast<unsigned long long>(o.seed));
  if (firstFailure >= 0)
    std::printf("first failure again: tools/fuzz-data --seed %llu --case %lld\n",
                static_cast<unsigned long long>(o.seed), firstFailure);
  return failed == 0 ? 0 : 1;
}
