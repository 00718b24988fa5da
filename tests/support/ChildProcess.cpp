/*
 * Forks and execs a program, then collects its output without threads: the waiting methods call
 * Pump, which polls the pipes briefly and appends what it reads to err_ and out_. Reap is the one
 * place that collects the exit status, and reaped_ records that it has, which the destructor,
 * Signal and the status queries rely on. If setup fails, pid_ stays -1 and started() is false.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace cranked::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool captureStdout) {
  int errPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
  // Close-on-exec keeps the pipes' original descriptors out of the new program; the copies dup2
  // makes on 1 and 2 do not carry the flag and survive.
  if (pipe2(errPipe, O_CLOEXEC) != 0) return;
  if (captureStdout && pipe2(outPipe, O_CLOEXEC) != 0) {
    close(errPipe[0]);
    close(errPipe[1]);
    return;
  }
  std::vector<char*> args;
  // Built before the fork, since allocating memory in the child is not async-signal-safe. The
  // pointers refer to the caller's strings, and execv needs the closing null.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {  // only async-signal-safe calls from here to exec
    dup2(errPipe[1], 2);
    if (captureStdout) {
      dup2(outPipe[1], 1);
    } else {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 1);
    }
    execv(args[0], args.data());
    // Reached only if execv fails. The parent still sees a started child, which then ends with
    // code 127; _exit skips the exit handlers and buffers inherited from the parent.
    _exit(127);
  }
  // The parent must drop its write ends, or the pipes would never report end of file.
  close(errPipe[1]);
  if (captureStdout) close(outPipe[1]);
  if (pid < 0) {
    close(errPipe[0]);
    if (captureStdout) close(outPipe[0]);
    return;
  }
  pid_ = pid;
  errFd_ = errPipe[0];
  outFd_ = captureStdout ? outPipe[0] : -1;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (errFd_ >= 0) close(errFd_);
  if (outFd_ >= 0) close(outFd_);
}

bool ChildProcess::Pump(int timeoutMs) {
  pollfd fds[2];
  int n = 0;
  if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
  if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
  if (n == 0) return false;
  // A timeout or an interrupted poll is not the end of the output, so the caller is told to go on.
  if (poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return true;
  for (int i = 0; i < n; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[4096];
    const ssize_t got = read(fds[i].fd, buf, sizeof buf);
    int& fd = fds[i].fd == errFd_ ? errFd_ : outFd_;
    std::string& into = fds[i].fd == errFd_ ? err_ : out_;
    if (got > 0) {
      into.append(buf, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      // A read of 0 bytes is end of file. An interrupted read keeps the pipe open for the next
      // call; other errors close it.
      close(fd);
      fd = -1;
    }
  }
  return errFd_ >= 0 || outFd_ >= 0;
}

void ChildProcess::ReadFor(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  do {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Clamped to 0 because a negative timeout makes poll wait without limit. The do loop polls at
    // least once, even for a wait of 0.
    if (!Pump(static_cast<int>(std::max<long>(0, left.count())))) return;
  } while (std::chrono::steady_clock::now() < end);
}

bool ChildProcess::WaitFor(const std::string& text, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  // Searches all of stderr so far, so text that arrived before the call counts and text split
  // between two reads is still found.
  while (err_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (!Pump(20)) return err_.find(text) != std::string::npos;
  }
  return true;
}

void ChildProcess::Signal(int signal) {
  // After reaping, the system may give the pid to another process, so no signal is sent then.
  if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

bool ChildProcess::Reap(bool block) {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  const pid_t r = waitpid(pid_, &status_, block ? 0 : WNOHANG);
  if (r == pid_) reaped_ = true;
  return reaped_;
}

bool ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= end) {
      Signal(SIGKILL);
      Reap(true);
      return false;
    }
    // Reading while waiting matters: a child blocked on a full pipe would never exit. Once both
    // pipes are closed Pump returns at once, and the sleep keeps the loop from spinning.
    if (!Pump(20)) usleep(2000);
  }
  // Output written just before the exit may still be in the pipes, so reading goes on until both
  // have closed.
  while (Pump(0)) {
  }
  return true;
}

bool ChildProcess::exited() const { return reaped_ && WIFEXITED(status_); }
// -1 stands both for a child that is still running and for one ended by a signal.
int ChildProcess::exitCode() const { return exited() ? WEXITSTATUS(status_) : -1; }
int ChildProcess::signalled() const { return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

std::string ChildProcess::Describe() const {
  if (!started()) return "did not start";
  if (!reaped_) return "still running";
  if (exited()) return "exit " + std::to_string(exitCode());
  return "killed by signal " + std::to_string(signalled());
}

std::string ShellQuoted(const std::string& arg) {
  // An empty argument must be quoted, or it would vanish from the command line.
  if (!arg.empty() &&
      arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=,") ==
          std::string::npos)
    return arg;
  std::string out = "'";
  // A single quote cannot appear inside single quotes, so the string is closed, an escaped quote
  // added and the string reopened: it's becomes 'it'\''s'.
  for (const char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ShellCommand(const std::vector<std::string>& argv) {
  std::string out;
  // Even an empty argument yields two quote characters, so an empty `out` can only mean the first
  // argument, which gets no space before it.
  for (const std::string& a : argv) out += (out.empty() ? "" : " ") + ShellQuoted(a);
  return out;
}

}  // namespace cranked::test
