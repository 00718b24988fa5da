#pragma once
// Opens web pages (store pages, house-ad links) in the desktop's browser.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
 public:
  // Receives the argument vector that would be started ({"xdg-open", url}).
  using Handler = std::function<void(const std::vector<std::string>& argv)>;

  // Accepts only an absolute http or https URL of printable ASCII (no spaces, quotes are
  // allowed as they are only ever one argument) with a host, at most 2048 bytes. Anything
  // else is refused with one log line and false. An accepted URL goes to the test handler
  // when one is set; otherwise, in a headless run, it is only logged; otherwise xdg-open is
  // started directly (no shell) with the URL as its single argument and reaped in the
  // background. Returns true when the URL was accepted and handed on.
  static bool Open(std::string_view url);
  // Whether Open would accept `url`.
  static bool IsOpenableUrl(std::string_view url);
  // Replaces the launcher (tests); an empty handler restores it.
  static void SetHandlerForTests(Handler handler);
};

}  // namespace platform
