/*
 * Records a quit signal in one flag that the run can poll; the handler does nothing else, since
 * little is permitted inside a signal handler.
 */
#include "platform/system/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace platform {

namespace {
volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int signal) { received = signal; }
}  // namespace

void QuitSignals::Install() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // The handlers stay installed after firing, so a second signal overwrites the first in
  // `received`.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int QuitSignals::Received() { return received; }

void QuitSignals::Reset() { received = 0; }

}  // namespace platform
