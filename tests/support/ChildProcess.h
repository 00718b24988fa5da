#pragma once
// A child process for the harnesses: started from an argument list, its stderr (and, if
// asked, stdout) read through pipes while it runs, ended with a signal or a timeout.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace cranked::test {

class ChildProcess {
 public:
  // Starts argv[0] (a path) with `argv`; stdout goes to /dev/null unless `captureStdout`.
  explicit ChildProcess(const std::vector<std::string>& argv, bool captureStdout = false);
  ~ChildProcess();  // a child still running is killed and reaped
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads what the child writes for up to `wait` (returns early when it closes its output).
  void ReadFor(std::chrono::milliseconds wait);
  // Reads until stderr holds `text`, for up to `wait`; whether it does.
  bool WaitFor(const std::string& text, std::chrono::milliseconds wait);
  void Signal(int signal);
  // Reads until the child ends, for up to `timeout`; false (after a SIGKILL) on a timeout.
  bool Wait(std::chrono::milliseconds timeout);

  const std::string& err() const { return err_; }
  const std::string& out() const { return out_; }
  bool exited() const;  // ended by itself (see exitCode)
  int exitCode() const;
  int signalled() const;         // the signal that ended it, or 0
  std::string Describe() const;  // "exit 0", "killed by signal 9"

 private:
  bool Pump(int timeoutMs);  // one poll of the pipes; false when both are closed
  bool Reap(bool block);

  pid_t pid_ = -1;
  int errFd_ = -1, outFd_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  std::string err_, out_;
};

// Shell quoting of one argument, for printing a command a person can paste.
std::string ShellQuoted(const std::string& arg);
std::string ShellCommand(const std::vector<std::string>& argv);

}  // namespace cranked::test
