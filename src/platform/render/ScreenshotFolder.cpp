/*
 * Turns environment variables and the text of user-dirs.dirs into one folder path. FromEnvironment
 * does the reading, and ScreenshotFolder decides from the resulting struct alone. Both sources of
 * a pictures folder pass through the same parser, and a value it rejects moves the choice on to
 * the next source. Nothing here creates the folder.
 */
#include "platform/render/ScreenshotFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// An absolute folder from a value as user-dirs.dirs writes them ("$HOME/Pictures" or
// "/abs/path"); none for a relative path or an empty value.
std::optional<std::filesystem::path> Folder(std::string_view value, const std::filesystem::path& home) {
  if (value.starts_with("$HOME")) {
    const std::string_view rest = value.substr(5);
    // What follows "$HOME" must be empty or start with a slash, so "$HOMES/x" is refused rather
    // than read as a folder under home.
    if (home.empty() || !home.is_absolute() || (!rest.empty() && rest.front() != '/')) return std::nullopt;
    // Joining an absolute path would discard home, so "/Pictures" is first made "Pictures".
    return home / std::filesystem::path(rest).relative_path();
  }
  const std::filesystem::path p(value);
  if (value.empty() || !p.is_absolute()) return std::nullopt;
  return p;
}

// XDG_PICTURES_DIR="..." in the text of user-dirs.dirs (comments and other lines skipped).
std::optional<std::string> PicturesLine(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view l = std::string_view(line).substr(start);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (!l.starts_with(kKey)) continue;
    // Trailing blanks and a carriage return go first, since they would hide the closing quote from
    // the test below.
    l.remove_prefix(kKey.size());
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t' || l.back() == '\r')) l.remove_suffix(1);
    if (l.size() >= 2 && l.front() == '"' && l.back() == '"') l = l.substr(1, l.size() - 2);
    found = std::string(l);  // the last one counts, as the shell would read it
  }
  return found;
}

}  // namespace

ScreenshotPlaces ScreenshotPlaces::FromEnvironment(const std::filesystem::path& dataDirectory) {
  ScreenshotPlaces p;
  p.dataDirectory = dataDirectory;
  if (const char* v = std::getenv("XDG_PICTURES_DIR")) p.picturesDir = v;
  if (const char* h = std::getenv("HOME")) p.home = h;
  std::filesystem::path config;
  // A relative value is ignored as if unset, and the folder under home is used.
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && std::filesystem::path(c).is_absolute()) {
    config = c;
  } else if (!p.home.empty()) {
    config = p.home / ".config";
  }
  if (!config.empty()) {
    std::ifstream in(config / "user-dirs.dirs");
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      p.userDirs = text.str();
    }
  }
  return p;
}

std::filesystem::path ScreenshotFolder(const ScreenshotPlaces& places, std::string_view appFolder) {
  std::optional<std::filesystem::path> pictures;
  if (places.picturesDir) pictures = Folder(*places.picturesDir, places.home);
  if (!pictures && places.userDirs) {
    // Only the last matching line is tried: if it is unusable, an earlier good one is not gone
    // back to.
    if (const auto line = PicturesLine(*places.userDirs)) pictures = Folder(*line, places.home);
  }
  if (pictures) return *pictures / std::string(appFolder);
  return places.dataDirectory / "screenshots";
}

}  // namespace platform
