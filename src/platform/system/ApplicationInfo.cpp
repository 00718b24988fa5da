/*
 * Keeps the application's identity in one process-wide object that Set overwrites and the getters
 * read by reference, so before Set they give the defaults and after it the new values.
 */
#include "platform/system/ApplicationInfo.h"

#include <cstdlib>
#include <utility>

namespace platform {

namespace {
// Built at the first call, so it is ready even for code that runs during static initialisation.
ApplicationIdentity& Current() {
  static ApplicationIdentity identity;
  return identity;
}
}  // namespace

void ApplicationInfo::Set(ApplicationIdentity identity) { Current() = std::move(identity); }
const std::string& ApplicationInfo::Name() { return Current().name; }
const std::string& ApplicationInfo::DisplayName() { return Current().displayName; }
const std::string& ApplicationInfo::Identifier() { return Current().identifier; }
const std::string& ApplicationInfo::Version() { return Current().version; }
const std::filesystem::path& ApplicationInfo::DataDirectory() { return Current().dataDirectory; }

std::filesystem::path ApplicationInfo::CacheDirectory() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / Name();
  // With HOME unset or empty the result is relative to the working folder: ./.cache/<name>.
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".cache" / Name();
}

}  // namespace platform
