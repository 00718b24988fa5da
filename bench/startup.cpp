// Start-up as a player meets it: `build/release/cranked --exit-when-interactive` launched in a
// window under the current DISPLAY (Xvfb + llvmpipe in CI), timed from the moment this
// program starts it to the moment it prints its line, which it does once the first frame in
// which the main menu takes input is on screen (the menu scene active and loaded when the
// frame began, a pointer target of it enabled, the frame swapped). Each launch gets an empty
// data folder, so it is a first launch's menu, the daily-reward modal open over it.
//
// `interactive_s` is the median over the launches; `beyond_splash_s` is that less the
// splash's own one-second wait (the target is under 0.5 s); `in_process_s` is the game's own
// figure (from its static initialisation on, so it leaves out loading the program and its
// libraries). `cold_cache`: 0, the sound bank comes from its cache (every launch after a
// player's first); 1, the game's own cache folder is empty each time, so the bank is
// synthesised anew (a first start of a new build) while the graphics driver keeps its
// compiled shaders (they live in the same cache folder, and a new build of the game does not
// change them); 2, the whole cache folder is empty, the driver's shaders too (a machine's very
// first start: llvmpipe compiles every shader again, about half a second under load).
// Needs DISPLAY; skips without one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLaunches = 7;
constexpr double kSplashWaitSeconds = 1.0;  // the splash's own wait before it loads the menu

struct Launch {
  double wallSeconds = 0.0;       // from the spawn to the game's line
  double inProcessSeconds = 0.0;  // the game's own figure
  std::string error;              // empty when the launch reached the menu
};

// Starts the game with `args` and the environment plus `extraEnv`; times it to its first line
// on stdout, then lets it exit.
Launch RunToInteractive(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  Launch launch;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    launch.error = "no pipe";
    return launch;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(extraEnv);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);  // later duplicates lose
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const auto begin = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    launch.error = "cannot start " + args[0];
    return launch;
  }
  std::string out;
  char buffer[512];
  for (ssize_t n; out.find('\n') == std::string::npos && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  launch.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  const bool exited = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const nlohmann::json line = nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
  if (!exited || line.is_discarded() || !line.contains("interactiveSeconds")) {
    launch.error = "the game did not reach the menu; it printed: " + out;
    return launch;
  }
  launch.inProcessSeconds = line["interactiveSeconds"].get<double>();
  return launch;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// 0: the sound bank from its cache; 1: the game's cache folder empty each launch; 2: the whole
// cache folder (the driver's shader cache too) empty each launch.
void BM_StartToInteractiveMenu(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY");
    return;
  }
  const std::filesystem::path game =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cranked";
  if (!std::filesystem::exists(game)) {
    state.SkipWithError(("no game program at " + game.string()).c_str());
    return;
  }
  const int cold = static_cast<int>(state.range(0));
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("cranked-bench-startup-" + std::to_string(getpid()));
  const std::filesystem::path dataDir = scratch / "data";
  const std::filesystem::path cacheDir = scratch / "cache";
  const std::filesystem::path gameCacheDir = cacheDir / "cranked";  // the game's own, by its name
  const std::vector<std::string> args{game.string(), "--exit-when-interactive", "--window", "1280x720",
                                      "--data-dir",  dataDir.string()};
  const std::vector<std::string> env =
      cold > 0 ? std::vector<std::string>{"XDG_CACHE_HOME=" + cacheDir.string()} : std::vector<std::string>{};
  if (cold < 2) {  // a launch first that makes what is kept when it is missing
    std::filesystem::remove_all(dataDir);
    if (Launch first = RunToInteractive(args, env); !first.error.empty()) {
      state.SkipWithError(first.error.c_str());
      std::filesystem::remove_all(scratch);
      return;
    }
  }
  for (auto _ : state) {
    std::vector<double> wall, inProcess;
    for (int i = 0; i < kLaunches; ++i) {
      std::filesystem::remove_all(dataDir);
      if (cold == 1) std::filesystem::remove_all(gameCacheDir);
      if (cold == 2) std::filesystem::remove_all(cacheDir);
      const Launch launch = RunToInteractive(args, env);
      if (!launch.error.empty()) {
        state.SkipWithError(launch.error.c_str());
        std::filesystem::remove_all(scratch);
        return;
      }
      wall.push_back(launch.wallSeconds);
      inProcess.push_back(launch.inProcessSeconds);
    }
    const double median = Median(wall);
    state.counters["interactive_s"] = median;
    state.counters["beyond_splash_s"] = median - kSplashWaitSeconds;
    state.counters["fastest_s"] = *std::min_element(wall.begin(), wall.end());
    state.counters["slowest_s"] = *std::max_element(wall.begin(), wall.end());
    state.counters["in_process_s"] = Median(inProcess);
  }
  std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_StartToInteractiveMenu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("cold_cache")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
