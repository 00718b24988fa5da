/*
 * Checks a web address and hands it to xdg-open as a child process. Open calls IsOpenableUrl
 * first, then takes one of three ways: the test handler, a log line in a headless run, or a real
 * launch with a background thread that waits for the child.
 */
#include "platform/system/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::size_t kMaxUrlLength = 2048;

UrlOpener::Handler& TestHandler() {
  static UrlOpener::Handler handler;
  return handler;
}

// Only `s` is folded to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool UrlOpener::IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;  // controls, space, DEL, non-ASCII
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // The authority runs to the first '/', '?' or '#'; it needs a host after any user part.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  const std::string_view host = authority.substr(0, authority.find(':'));
  if (host.empty()) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("UrlOpener: refusing to open \"" + std::string(url.substr(0, 200)) +
                 "\" (only http and https URLs are opened)");
    return false;
  }
  std::vector<std::string> argv = {"xdg-open", std::string(url)};
  // The handler comes before the headless test, so tests in a headless World still receive the
  // arguments.
  if (TestHandler()) {
    TestHandler()(argv);
    return true;
  }
  if (World::HasCurrent() && World::Current().headless()) {
    Log::Info("UrlOpener: headless run, not opening " + argv[1]);
    return true;
  }
  std::vector<char*> raw;
  // The raw pointers are into argv's strings, which must stay unchanged until the spawn; the list
  // ends with a null, as exec requires.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, raw.data(), environ);
  if (rc != 0) {
    Log::Warning("UrlOpener: cannot start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  Log::Info("UrlOpener: opening " + argv[1]);
  // Reap the launcher when it exits so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    // A wait interrupted by a signal is tried again. The thread holds its own copy of pid, as Open
    // may return first.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void UrlOpener::SetHandlerForTests(Handler handler) { TestHandler() = std::move(handler); }

}  // namespace platform
