/*
 * Checks where screenshots go and how they are written. The folder choice is tested as a plain
 * function of values filled in by hand, so the machine's own environment plays no part. Saving is
 * tested on real files in a temporary directory under a fixed clock, through success, name
 * clashes, the note's expiry and a folder that cannot be made.
 */
#include "platform/render/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/PngFile.h"
#include "platform/render/ScreenshotFolder.h"
#include "platform/system/LocalClock.h"
#include "support/LogCapture.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using platform::ScreenshotFolder;
using platform::ScreenshotPlaces;

TEST(ScreenshotFolder, PicturesFolderFromTheEnvironmentThenUserDirsElseTheDataFolder) {
  struct Case {
    const char* what;
    // nullopt stands for a variable that is not set, which differs from one set to an empty
    // string; both fall through to the next source.
    std::optional<std::string> env;
    std::optional<std::string> userDirs;
    const char* expect;
  };
  const std::string standard =
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const Case cases[] = {
      {"the variable", "/media/photos", standard, "/media/photos/Cranked"},
      {"the variable as user-dirs writes it", "$HOME/Shots", std::nullopt, "/home/ann/Shots/Cranked"},
      {"a relative variable is not used", "Pictures", standard, "/home/ann/Bilder/Cranked"},
      {"an empty variable is not used", "", standard, "/home/ann/Bilder/Cranked"},
      {"user-dirs.dirs", std::nullopt, standard, "/home/ann/Bilder/Cranked"},
      {"user-dirs.dirs, an absolute path, spaces around", std::nullopt,
       "  XDG_PICTURES_DIR=\"/srv/pics\"  \r\n", "/srv/pics/Cranked"},
      {"user-dirs.dirs, a commented-out line", std::nullopt, "#XDG_PICTURES_DIR=\"/x\"\n",
       "/home/ann/.local/share/cranked/screenshots"},
      {"user-dirs.dirs, the last line counts", std::nullopt,
       "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b/Cranked"},
      {"user-dirs.dirs, a relative path", std::nullopt, "XDG_PICTURES_DIR=\"Pictures\"\n",
       "/home/ann/.local/share/cranked/screenshots"},
      {"user-dirs.dirs, $HOMEX is not $HOME", std::nullopt, "XDG_PICTURES_DIR=\"$HOMEX/p\"\n",
       "/home/ann/.local/share/cranked/screenshots"},
      {"neither", std::nullopt, std::nullopt, "/home/ann/.local/share/cranked/screenshots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenshotPlaces places;
    places.picturesDir = c.env;
    places.userDirs = c.userDirs;
    places.home = "/home/ann";
    places.dataDirectory = "/home/ann/.local/share/cranked";
    // A pictures folder gets the game's name appended, while the fallback is "screenshots" inside
    // the data directory, without the name.
    EXPECT_EQ(ScreenshotFolder(places, "Cranked"), std::filesystem::path(c.expect));
  }
}

std::vector<std::uint8_t> Pixels(int w, int h) {
  // Four bytes a pixel. The cast comes first so that the whole product is computed as size_t; 8 x
  // 4 pixels give 128 bytes.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200;  // red, alpha 0: written opaque
  return rgba;
}

// Two screenshots in the same second get two files; an existing file is never overwritten;
// a folder that cannot be made shows a failure note, warns once and takes nothing down.
TEST(Screenshots, EachShotIsANewFileAndAFailureOnlyShowsANote) {
  cranked::test::TempDir dir;
  cranked::test::TestWorld tw;
  // File names carry the time to the second, so a fixed start makes them predictable. No frame
  // runs between the two saves, which keeps both in the same second.
  platform::LocalClock::Of(tw.world()).SetStart(platform::DateTime(2026, 12, 25, 9, 5, 7));
  auto& shots = platform::Screenshots::Of(tw.world());
  shots.folder = dir / "Pictures" / "Cranked";
  const auto first = shots.folder / "Cranked-2026-12-25_09-05-07.png";
  std::filesystem::create_directories(shots.folder);
  // Takes the name the second shot would try first, so that shot has to skip to -3.
  std::ofstream(shots.folder / "Cranked-2026-12-25_09-05-07-2.png") << "a player's own file";
  const auto pixels = Pixels(8, 4);
  ASSERT_TRUE(shots.Save(pixels, 8, 4));
  EXPECT_EQ(shots.lastPath(), first);
  EXPECT_EQ(shots.note(), "Screenshot saved to " + first.string());
  ASSERT_TRUE(shots.Save(pixels, 8, 4));
  EXPECT_EQ(shots.lastPath(), shots.folder / "Cranked-2026-12-25_09-05-07-3.png");
  std::ifstream own(shots.folder / "Cranked-2026-12-25_09-05-07-2.png");
  // Read back after both saves to show that the clash left its contents alone.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), "a player's own file");
  cranked::test::Picture pic(first.string());
  ASSERT_TRUE(pic.loaded());
  EXPECT_EQ(pic.width(), 8);
  // Decodes the written file, so the check covers the encoding and not just that a file exists.
  EXPECT_EQ(pic.At(0.5f, 0.5f).r, 200);

  // Runs just past the note's lifetime, since stopping exactly on the limit would hang on
  // rounding.
  tw.Seconds(platform::Screenshots::kNoteSeconds + 0.1f);
  EXPECT_EQ(shots.note(), "") << "the note goes after a few seconds";

  // A file where the folder should be: nothing can be made there (as a read-only or full disk).
  std::ofstream(dir / "blocked") << "x";
  // The parent of this path is a regular file, so creating the directory fails whatever rights the
  // user has.
  shots.folder = dir / "blocked" / "Cranked";
  cranked::test::LogCapture log(cranked::test::LogCapture::Only::Warnings);
  EXPECT_FALSE(shots.Save(pixels, 8, 4));
  // rfind with position 0 matches only at the start, which leaves the system's own wording after
  // the colon unchecked.
  EXPECT_EQ(shots.note().rfind("Screenshot not saved: " + shots.folder.string() + ": ", 0), 0u)
      << shots.note();
  EXPECT_EQ(log.lines().size(), 1u);
  // The folder now lies under "blocked", so two steps up lead back to the temporary directory.
  EXPECT_EQ(shots.lastPath(), shots.folder.parent_path().parent_path() / "Pictures" / "Cranked" /
                                  "Cranked-2026-12-25_09-05-07-3.png")
      << "the last good one stays";
  tw.Frames(3);  // the game goes on
}

}  // namespace
