/*
 * Checks PNG sprite loading, caching and failure reporting against files written to a temporary
 * directory, then makes a brief icon lookup check. The stb writer is compiled into this source
 * with static linkage, so its functions cannot clash with another copy in the same program.
 */
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiIcons.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace cranked::test {
namespace {

TEST(UiSprite, PngSpritesLoadOnceAndAnUnreadableFileIsNamedOnce) {
  const TempDir dir;
  const std::string good = (dir / "logo.png").string(), bad = (dir / "broken.png").string();
  const unsigned char rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  // The last argument is the row stride in bytes: 2 pixels of 4 bytes. A zero result means the
  // write failed.
  ASSERT_NE(stbi_write_png(good.c_str(), 2, 2, 4, rgba, 8), 0);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // sprite is read.
  std::ofstream(bad) << "not a png";

  cranked::test::LogCapture logged;
  const std::vector<std::string>& warnings = logged.lines();
  const auto logo = platform::Sprites::Png(good);
  EXPECT_EQ(logo->name, "logo");
  const platform::SpritePixels* px = platform::Sprites::Pixels(*logo);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->width, 2);
  // Index 15 is the alpha of the fourth pixel, the one value that shows transparency survived
  // loading.
  EXPECT_EQ(px->rgba[4 * 3 + 3], 128);
  EXPECT_EQ(platform::Sprites::Pixels(*platform::Sprites::Png(good)), px);  // cached

  const auto broken = platform::Sprites::Png(bad);
  EXPECT_EQ(platform::Sprites::Pixels(*broken), nullptr);
  EXPECT_EQ(platform::Sprites::Pixels(*broken), nullptr);
  logged.Stop();
  // One line for the whole capture means the good sprite loaded quietly and the second request for
  // the broken one did not warn again.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("broken.png"), std::string::npos);

  EXPECT_TRUE(platform::UiIcons::Has("gear"));
  EXPECT_FALSE(platform::UiIcons::Has("spaceship"));
}

}  // namespace
}  // namespace cranked::test
