// Draws the game's desktop icon at the sizes desktops ask for and writes one PNG per size:
//   make_icons OUT_DIR   ->   OUT_DIR/<N>x<N>/apps/games.cranked.app.png, N in 16..512
// The icon is drawn from shapes at build time (no image ships): an orange rounded square with
// a navy bicycle wheel, its spokes and a gold motion streak. Each pixel is the average of 4x4
// samples, so small sizes stay clean.
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

constexpr Rgba kOrange{1.0f, 0.541f, 0.0f, 1.0f};
constexpr Rgba kOrangeDark{0.86f, 0.33f, 0.0f, 1.0f};
constexpr Rgba kNavy{0.055f, 0.102f, 0.2f, 1.0f};
constexpr Rgba kGold{1.0f, 0.784f, 0.239f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPi = 3.14159265f;

// Signed distance to a rounded square of half size h and corner radius r centred at 0.
float RoundedSquare(float x, float y, float h, float r) {
  const float qx = std::abs(x) - h + r, qy = std::abs(y) - h + r;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to the segment a-b.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - t * dx, py - t * dy);
}

Rgba Over(Rgba dst, Rgba src) {
  const float a = src.a + dst.a * (1.0f - src.a);
  if (a <= 0.0f) return {0, 0, 0, 0};
  auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

// The icon at one point of the unit square (x right, y down, both in [-1, 1]).
Rgba Sample(float x, float y, int size) {
  Rgba c{0, 0, 0, 0};
  if (RoundedSquare(x, y, 0.94f, 0.3f) > 0.0f) return c;
  // Background: orange, darker towards the bottom right.
  const float t = std::clamp((x + y) * 0.25f + 0.5f, 0.0f, 1.0f);
  c = {kOrange.r + (kOrangeDark.r - kOrange.r) * t, kOrange.g + (kOrangeDark.g - kOrange.g) * t,
       kOrange.b + (kOrangeDark.b - kOrange.b) * t, 1.0f};
  // Motion streaks behind the wheel (left), gold.
  for (int i = 0; i < 3; ++i) {
    const float yy = -0.28f + 0.28f * static_cast<float>(i);
    const float len = i == 1 ? 0.62f : 0.44f;
    if (Segment(x, y, -0.86f, yy, -0.86f + len, yy) < 0.055f) c = Over(c, kGold);
  }
  // The wheel: tyre ring, rim, hub and spokes (fewer spokes at small sizes so they read).
  const float cx = 0.12f, cy = 0.06f;
  const float d = std::hypot(x - cx, y - cy);
  if (d < 0.66f && d > 0.48f) c = Over(c, kNavy);    // tyre
  if (d <= 0.48f && d > 0.42f) c = Over(c, kWhite);  // rim
  if (d < 0.11f) c = Over(c, kNavy);                 // hub
  const int spokes = size <= 32 ? 3 : 6;
  const float spokeWidth = size <= 32 ? 0.06f : 0.028f;
  for (int i = 0; i < spokes; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(spokes) + 0.2f;
    const float ex = std::cos(a) * 0.44f, ey = std::sin(a) * 0.44f;
    if (Segment(x, y, cx - ex, cy - ey, cx + ex, cy + ey) < spokeWidth && d < 0.44f) c = Over(c, kNavy);
  }
  return c;
}

bool WriteIcon(const std::filesystem::path& file, int size) {
  constexpr int kSub = 4;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const float x =
              ((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / static_cast<float>(size)) *
                  2 -
              1;
          const float y =
              ((static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / static_cast<float>(size)) *
                  2 -
              1;
          const Rgba s = Sample(x, y, size);
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      unsigned char* out = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                  static_cast<std::size_t>(px)) *
                                 4];
      const float n = kSub * kSub;
      out[0] = static_cast<unsigned char>(std::lround(a > 0 ? 255.0f * r / a : 0.0f));
      out[1] = static_cast<unsigned char>(std::lround(a > 0 ? 255.0f * g / a : 0.0f));
      out[2] = static_cast<unsigned char>(std::lround(a > 0 ? 255.0f * b / a : 0.0f));
      out[3] = static_cast<unsigned char>(std::lround(255.0f * a / n));
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const int size : std::array{16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    if (!WriteIcon(out / dim / "apps" / "games.cranked.app.png", size)) {
      std::fprintf(stderr, "make_icons: cannot write the %s icon under %s\n", dim.c_str(), out.c_str());
      return 1;
    }
  }
  return 0;
}
