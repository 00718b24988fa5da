#pragma once
#include <filesystem>
#include <string>

namespace cranked {

// Where the designer's data files live: $CRANKED_DATA when set, else the data/ folder beside
// the executable's source tree (the build records it), else ./data.
std::filesystem::path DataDirectory();
// A file inside the data directory, e.g. DataFile("bicycles.json").
std::filesystem::path DataFile(const std::string& relative);

}  // namespace cranked
