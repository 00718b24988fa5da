/*
 * Builds sprite descriptions and finds their pixels on demand. The factory functions fill in a
 * Sprite without reading any file; Pixels later returns the pixels a sprite carries, or decodes
 * its PNG into a cache keyed by resolved path, so sprites naming the same file share one
 * SpritePixels. Cache entries are not removed while the program runs, which keeps the raw pointers
 * handed out for PNGs valid.
 */
#include "platform/ui/Sprites.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/system/ApplicationInfo.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform {
namespace {

// Loaded PNGs by resolved path; null entries remember files that failed.
std::map<std::string, std::unique_ptr<SpritePixels>>& Cache() {
  static std::map<std::string, std::unique_ptr<SpritePixels>> cache;
  return cache;
}

}  // namespace

SpriteRef Sprites::Shape(const std::string& shape, Color tint) {
  auto s = std::make_shared<Sprite>();
  s->name = shape;
  s->shape = shape;
  s->tint = tint;
  return s;
}

SpriteRef Sprites::Icon(const std::string& icon, Color tint) { return Shape("icon:" + icon, tint); }

SpriteRef Sprites::Png(const std::string& path) {
  auto s = std::make_shared<Sprite>();
  // The name is the file name without folder or extension: "ui/coin.png" gives "coin".
  s->name = std::filesystem::path(path).stem().string();
  s->path = path;
  return s;
}

SpriteRef Sprites::Drawn(const std::string& name, std::shared_ptr<const VectorArt> art) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->shape = "rect";  // what shows should the art be missing
  s->art = std::move(art);
  return s;
}

SpriteRef Sprites::Picture(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  auto px = std::make_shared<SpritePixels>();
  // Pixels are attached only if the buffer holds exactly four bytes per pixel, so 2 x 3 needs 24.
  // Otherwise the caller still gets a sprite, but with no pixels.
  if (width > 0 && height > 0 &&
      rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    px->width = width;
    px->height = height;
    px->rgba = std::move(rgba);
    s->pixels = std::move(px);
  }
  return s;
}

std::string Sprites::Resolve(const std::string& path) {
  namespace fs = std::filesystem;
  if (fs::path(path).is_absolute()) return path;
  const fs::path& data = ApplicationInfo::DataDirectory();
  return ((data.empty() ? fs::path("data") : data) / path).string();
}

SpritePixels* Sprites::Pixels(const Sprite& sprite) {
  if (sprite.pixels) return sprite.pixels.get();
  if (sprite.path.empty()) return nullptr;
  const std::string file = Resolve(sprite.path);
  auto& cache = Cache();
  // A hit may be null: that file failed before, and it is neither read nor logged again.
  if (auto it = cache.find(file); it != cache.end()) return it->second.get();
  int w = 0, h = 0, channels = 0;
  // The final 4 asks stb_image for RGBA whatever the file holds, so the copy below uses 4 and not
  // `channels`.
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Warning("sprite " + sprite.name + ": cannot read PNG " + file + " (" + stbi_failure_reason() + ")");
    cache.emplace(file, nullptr);
    return nullptr;
  }
  auto px = std::make_unique<SpritePixels>();
  px->width = w;
  px->height = h;
  px->rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  // Taken before the move empties px; the pixels stay at the same address inside the cache.
  SpritePixels* out = px.get();
  cache.emplace(file, std::move(px));
  return out;
}

}  // namespace platform
