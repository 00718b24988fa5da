#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What decides where screenshots go, read from the environment (or given by tests).
struct ScreenshotPlaces {
  std::optional<std::string> picturesDir;  // $XDG_PICTURES_DIR
  std::filesystem::path home;              // $HOME
  std::optional<std::string> userDirs;     // the text of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/)
  std::filesystem::path dataDirectory;     // the player's data folder (the saved game's)

  static ScreenshotPlaces FromEnvironment(const std::filesystem::path& dataDirectory);
};

// The folder for screenshots: `appFolder` under the pictures folder, which is
// $XDG_PICTURES_DIR when it names an absolute path ("$HOME/..." is read as under home), else
// XDG_PICTURES_DIR from user-dirs.dirs (the same forms), else none: then screenshots/ in the
// player's data folder.
std::filesystem::path ScreenshotFolder(const ScreenshotPlaces& places, std::string_view appFolder);

}  // namespace platform
