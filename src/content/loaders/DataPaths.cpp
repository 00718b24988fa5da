#include "content/loaders/DataPaths.h"

#include <cstdlib>
#include <vector>

namespace cranked {

namespace {

bool HoldsData(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "bicycles.json", ec);
}

// The folders beside the running executable that may hold the data, best first.
std::vector<std::filesystem::path> BesideTheExecutable() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return places;
  const std::filesystem::path bin = exe.parent_path();
  places.push_back(bin.parent_path() / "share" / "cranked");
  // build/<preset>/cranked, or a benchmark or test program beside it: a few folders up.
  std::filesystem::path up = bin;
  for (int level = 0; level < 4; ++level, up = up.parent_path()) {
    if (std::filesystem::is_regular_file(up / "CMakeLists.txt", ec)) {
      places.push_back(up / "data");
      break;
    }
    if (up == up.root_path()) break;
  }
  return places;
}

}  // namespace

std::filesystem::path DataDirectory() {
  if (const char* env = std::getenv("CRANKED_DATA"); env && *env) {
    // Taken as the player says; a file missing from it is named when it is read.
    std::error_code ec;
    if (std::filesystem::is_directory(env, ec)) return env;
    throw DataMissing(std::string("$CRANKED_DATA (") + env + ") is not a folder");
  }
  static const std::vector<std::filesystem::path> places = BesideTheExecutable();
  for (const std::filesystem::path& place : places) {
    if (HoldsData(place)) return place;
  }
  std::string tried;
  for (const std::filesystem::path& place : places) tried += "\n  " + place.string();
  throw DataMissing("no game data found; looked in $CRANKED_DATA (not set)" + tried);
}

std::filesystem::path DataFile(const std::string& relative) { return DataDirectory() / relative; }

}  // namespace cranked
