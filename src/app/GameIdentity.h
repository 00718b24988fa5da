#pragma once
#include "platform/system/ApplicationInfo.h"

namespace cranked {

// Who the game is, for the platform: "cranked", "Cranked", the identifier its store page and
// desktop files use, the build's version (CMake's project version) and the data folder
// (DataDirectory; throws DataMissing when there is none).
platform::ApplicationIdentity GameIdentity();

}  // namespace cranked
