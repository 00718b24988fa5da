#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Who the application is, handed to the platform once at start by the application itself
// (the platform names no game): the short name (folders, messages), the name shown to
// players (window title), the reverse-domain identifier (store pages, desktop files), the
// version of the build and the folder its read-only data lives in.
struct ApplicationIdentity {
  std::string name = "app";
  std::string displayName = "App";
  std::string identifier = "app";
  std::string version = "0";
  std::filesystem::path dataDirectory;  // empty: data paths are taken relative to the working folder
};

class ApplicationInfo {
 public:
  static void Set(ApplicationIdentity identity);
  static const std::string& Name();
  static const std::string& DisplayName();
  static const std::string& Identifier();
  static const std::string& Version();
  static const std::filesystem::path& DataDirectory();
  // The per-user folder for files that can be made again: $XDG_CACHE_HOME/<name> when that is
  // an absolute path, else ~/.cache/<name>. Not created here.
  static std::filesystem::path CacheDirectory();
};

}  // namespace platform
