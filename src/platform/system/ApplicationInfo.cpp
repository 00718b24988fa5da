#include "platform/system/ApplicationInfo.h"

#include <utility>

namespace platform {

namespace {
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

}  // namespace platform
