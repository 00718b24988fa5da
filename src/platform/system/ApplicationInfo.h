#pragma once
#include <string>

namespace platform {

// Who this application is: the reverse-domain identifier (store pages use it) and the
// version of the build.
class ApplicationInfo {
 public:
  static std::string Identifier();  // "games.cranked.app"
  static std::string Version();     // the project version, e.g. "0.1.0"
};

}  // namespace platform
