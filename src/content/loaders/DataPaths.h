#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace cranked {

// No folder holds the designer's data; the message lists every place tried.
class DataMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the designer's data files live, in this order:
//   1. $CRANKED_DATA when set;
//   2. an installed game's share/cranked beside its bin/ (<prefix>/bin/cranked reads
//      <prefix>/share/cranked), so an installed binary carries no path of the build machine;
//   3. a build-tree run's source checkout: data/ of the nearest folder above the executable
//      that holds CMakeLists.txt and data/bicycles.json.
// Beside the executable a folder counts only when it holds bicycles.json. Throws DataMissing
// when $CRANKED_DATA is not a folder or no place holds the data.
std::filesystem::path DataDirectory();
// A file inside the data directory, e.g. DataFile("bicycles.json").
std::filesystem::path DataFile(const std::string& relative);

}  // namespace cranked
