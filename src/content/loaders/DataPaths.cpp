#include "content/loaders/DataPaths.h"

#include <cstdlib>

namespace cranked {

std::filesystem::path DataDirectory() {
  if (const char* env = std::getenv("CRANKED_DATA"); env && *env) return env;
  std::filesystem::path built = std::filesystem::path(CRANKED_SOURCE_DIR) / "data";
  std::error_code ec;
  if (std::filesystem::is_directory(built, ec)) return built;
  return "data";
}

std::filesystem::path DataFile(const std::string& relative) { return DataDirectory() / relative; }

}  // namespace cranked
