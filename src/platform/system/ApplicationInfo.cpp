#include "platform/system/ApplicationInfo.h"

namespace platform {

std::string ApplicationInfo::Identifier() { return "games.cranked.app"; }

std::string ApplicationInfo::Version() { return CRANKED_VERSION; }

}  // namespace platform
