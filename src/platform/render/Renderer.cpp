#include "platform/render/Renderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Frustum.h"
#include "platform/render/GpuResourceCache.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShaderPrograms.h"
#include "platform/render/ShadowCache.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/StillFrame.h"
#include "platform/render/Window.h"

namespace platform {

namespace {

using SceneUniforms = ShaderPrograms::SceneUniforms;
using GpuMesh = GpuResourceCache::GpuMesh;

Vector3 Linear(Color c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

const SkySettings& SkyOf(const RenderRegistry& registry) {
  static const SkySettings kDefaultSky{};
  const Environment* env = registry.environment();
  return env ? env->settings : kDefaultSky;
}

// Whether any of `b` may lie inside the light's box (clip space of `lightViewProjection`,
// widened by `margin`): false only when all eight corners are beyond one of its faces.
bool InShadowBox(const Matrix4& lightViewProjection, const Bounds& b, float margin) {
  int below[3] = {0, 0, 0}, above[3] = {0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const Vector3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                         (c & 4) ? b.max.z : b.min.z);
    const Vector4 p = lightViewProjection * Vector4(corner, 1.0f);  // orthographic: w = 1
    for (int a = 0; a < 3; ++a) {
      below[a] += p[a] < -1.0f - margin;
      above[a] += p[a] > 1.0f + margin;
    }
  }
  for (int a = 0; a < 3; ++a) {
    if (below[a] == 8 || above[a] == 8) return false;
  }
  return true;
}

// The texels of the light plane (whole texels of `texel` metres in the sun's frame `rot`,
// counted from `shift` texels before its origin) that drawing `b` may touch: the hull of its
// corners, a texel wider on each side.
ShadowCache::Rect LightPlaneTexels(const glm::mat3& rot, float texel, int shift, const Bounds& b) {
  Vector2 lo(0.0f), hi(0.0f);
  for (int c = 0; c < 8; ++c) {
    const Vector3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                         (c & 4) ? b.max.z : b.min.z);
    const Vector2 p(rot * corner);
    lo = c == 0 ? p : glm::min(lo, p);
    hi = c == 0 ? p : glm::max(hi, p);
  }
  const auto at = [texel, shift](float v, bool up) {
    const float t = std::clamp(v / texel, -1e9f, 1e9f);
    return static_cast<int>(up ? std::ceil(t) : std::floor(t)) + (up ? 1 : -1) + shift;
  };
  return {at(lo.x, false), at(lo.y, false), at(hi.x, true), at(hi.y, true)};
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The scene variant a shadowed level's receivers are drawn with: its PCF taps per side.
int KernelOf(const QualityLevel& level) {
  return std::clamp(level.shadowTaps, 1, ShaderPrograms::kKernels - 1);
}

// In the shadow box's [-1, 1] units for a `size`-texel map: how far outside the box an
// object may lie and still look up a texel inside it (the lookup's push along the normal, a
// texel and a half, see OpaquePass, twice over); and how far from a point the texels its
// lookup reads may lie (that push, the kernel's taps at most a texel and a half off, and the
// texel beyond each bilinear tap's, rounded up to six texels).
float ShadowPushMargin(int size) { return 2.0f * (1.5f * 2.0f / static_cast<float>(size)); }
float ShadowReach(int size) { return 6.0f * 2.0f / static_cast<float>(size); }

float DistanceToBox(Vector3 p, const Bounds& b) {
  const Vector3 d = glm::max(glm::max(b.min - p, p - b.max), Vector3(0.0f));
  return glm::length(d);
}

void DrawSubMesh(const SubMesh& sub) {
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * 4));
}

// The sun, ambient and fog of `sky` for a view from `eye`; fog from `fogStart` to `fogEnd` m.
void SetLighting(const SceneUniforms& su, const SkySettings& sky, Vector3 eye, float fogStart, float fogEnd) {
  const Vector3 fogColor = Linear(sky.skyHorizonColor);
  const Vector3 toSun =
      glm::length(sky.sunDirection) > 1e-6f ? -glm::normalize(sky.sunDirection) : Vector3(0, 1, 0);
  const Vector3 sunColor = Linear(sky.sunColor) * sky.sunIntensity;
  glUniform3fv(su.toSun, 1, &toSun[0]);
  glUniform3fv(su.sunColor, 1, &sunColor[0]);
  const Vector3 skyAmbient = (Linear(sky.skyTopColor) * 0.55f + fogColor * 0.45f) * sky.ambientIntensity;
  const Vector3 groundAmbient = Linear(sky.groundColor) * sky.ambientIntensity * 0.8f;
  glUniform3fv(su.skyAmbient, 1, &skyAmbient[0]);
  glUniform3fv(su.groundAmbient, 1, &groundAmbient[0]);
  glUniform3fv(su.fogColor, 1, &fogColor[0]);
  glUniform2f(su.fog, fogStart, fogEnd);
  glUniform3fv(su.cameraPosition, 1, &eye[0]);
}

void BindMaterial(const SceneUniforms& su, const Material& m, GpuResourceCache& resources) {
  const Vector3 c = Linear(m.color);
  glUniform4f(su.color, c.x, c.y, c.z, m.color.a);
  glUniform1i(su.useVertexColor, m.useVertexColors ? 1 : 0);
  glUniform1i(su.useTexture, m.texture ? 1 : 0);
  // Unit 0 always holds a complete colour texture, so the sampler's state never depends on
  // what was bound last.
  glBindTexture(GL_TEXTURE_2D, m.texture ? resources.TextureFor(m.texture) : resources.whiteTexture());
  const Vector2 off = m.textureOffset();
  glUniform4f(su.uvTransform, m.textureScale.x, m.textureScale.y, off.x, off.y);
  const Vector3 le = Linear(Color{m.emission.r, m.emission.g, m.emission.b, 1});
  glUniform3fv(su.emission, 1, &le[0]);
  glUniform1f(su.smoothness, std::clamp(m.smoothness, 0.0f, 1.0f));
}

// FNV-1a over the bytes of what is added: a key for "the same as in the last frame".
class KeyHash {
 public:
  template <typename T>
  KeyHash& Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ull;
    return *this;
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

using Rect = StillFrame::Rect;

// The pixels (GL's rows) of a w x h picture that `points` may cover seen through
// `viewProjection`, a pixel wider each side; the whole picture when one is behind the eye.
Rect ScreenRect(const Matrix4& viewProjection, const Vector3* points, int count, int w, int h) {
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  for (int i = 0; i < count; ++i) {
    const Vector4 c = viewProjection * Vector4(points[i], 1.0f);
    if (c.w <= 1e-4f) return {0, 0, w, h};
    for (int a = 0; a < 2; ++a) {
      const float px = (c[a] / c.w * 0.5f + 0.5f) * static_cast<float>(a == 0 ? w : h);
      lo[a] = std::min(lo[a], px);
      hi[a] = std::max(hi[a], px);
    }
  }
  const auto clampTo = [](float v, int n) { return static_cast<int>(std::clamp(v, -1.0f, n + 1.0f)); };
  return {std::max(0, clampTo(std::floor(lo[0]), w) - 1), std::max(0, clampTo(std::floor(lo[1]), h) - 1),
          std::min(w, clampTo(std::ceil(hi[0]), w) + 1), std::min(h, clampTo(std::ceil(hi[1]), h) + 1)};
}

Rect ScreenRect(const Matrix4& viewProjection, const Bounds& b, int w, int h) {
  Vector3 corners[8];
  for (int c = 0; c < 8; ++c)
    corners[c] =
        Vector3((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
  return ScreenRect(viewProjection, corners, 8, w, h);
}

Rect Hull(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// At most this much of the scene's light shows through the overlay's fills where a change
// of the scene may wait: a change there moves a pixel by at most five levels in 255.
constexpr float kHidden = 0.02f;

// Whether the overlay's fills over the whole of `r` (GL's rows of an h pixel high picture,
// window units its pixels) let at most kHidden of the scene through.
bool Veiled(const RenderRegistry& registry, const Rect& r, int h) {
  const float x0 = static_cast<float>(r.x0), x1 = static_cast<float>(r.x1);
  const float y0 = static_cast<float>(h - r.y1), y1 = static_cast<float>(h - r.y0);
  float through = 1.0f;
  for (const RenderRegistry::Veil& v : registry.veils())
    if (x0 >= v.x0 && x1 <= v.x1 && y0 >= v.y0 && y1 <= v.y1) through *= 1.0f - v.opacity;
  return through <= kHidden;
}

Bounds Union(const Bounds& a, const Bounds& b) {
  Bounds u;
  u.min = glm::min(a.min, b.min);
  u.max = glm::max(a.max, b.max);
  return u;
}

// Joins the rectangles, clipped to the w x h picture, wherever drawing their bounding box
// costs no more than drawing both (each one drawn costs its pixels and a pass over the
// scene's objects); more than a dozen left become one.
void MergeRects(std::vector<Rect>& rects, int w, int h) {
  for (Rect& r : rects) r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
  std::erase_if(rects, [](const Rect& r) { return r.empty(); });
  constexpr long long kPass = 64 * 64;  // pixels a pass over the scene is worth
  const auto cost = [](const Rect& r) {
    return static_cast<long long>(r.x1 - r.x0) * static_cast<long long>(r.y1 - r.y0) + kPass;
  };
  const auto hull = Hull;
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const Rect u = hull(rects[i], rects[j]);
        if (cost(u) > cost(rects[i]) + cost(rects[j])) continue;
        rects[i] = u;
        rects[j] = rects.back();
        rects.pop_back();
        merged = true;
        j = i;  // the grown one again against every other
      }
    }
  }
  if (rects.size() > 12) {
    Rect all = rects[0];
    for (const Rect& r : rects) all = hull(all, r);
    rects.assign(1, all);
  }
}

void SetModel(const SceneUniforms& su, const Matrix4& model) {
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(su.model, 1, GL_FALSE, &model[0][0]);
  glUniformMatrix3fv(su.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
  // The projection mirrors z, so triangles counter-clockwise in the world appear clockwise;
  // a mirroring scale turns the winding over once more.
  glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
}

}  // namespace

// One sub-mesh of a renderer, as the frame's passes see it.
struct Renderer::Item {
  const MeshRenderer* renderer;
  const GpuMesh* mesh;
  const Material* material;
  SubMesh sub;
  Matrix4 model;
  Bounds bounds;   // the renderer's, in the world
  float distance;  // metres from the eye; negative: out of view, drawn into the shadow map only
  bool transparent;
};

// What the passes of one frame share: the picture, the quality level and sky, the view and
// the sun's shadow box. Filled by Render and SetView, the shadow part by ShadowPass.
struct Renderer::Frame {
  int width = 0, height = 0;
  const QualityLevel* quality = nullptr;
  const SkySettings* sky = nullptr;
  Vector3 fogColor{0.0f}, toSun{0, 1, 0}, sunColor{0.0f};  // linear
  GLuint target = 0;                                       // the scene's framebuffer

  Matrix4 viewProjection{1.0f};
  Vector3 eye{0.0f};
  float drawDistance = 0.0f;

  // The shadow map covers a sphere of shadowRadius around shadowCentre, ahead of the eye.
  bool shadows = false;  // the quality level casts shadows: the shadow pass runs
  float shadowRadius = 0.0f;
  Vector3 shadowCenter{0.0f};
  Matrix4 lightViewProjection{1.0f};
  // Where the box lies in the kept map: its first texel's uv (wrapping) and its depth in the
  // map's range (scale, offset); see the scene shader's uShadowOrigin and uShadowDepth.
  Vector2 shadowOrigin{0.0f}, shadowDepth{1.0f, 0.0f};
  int kernel = 0;  // PCF taps per side of the scene's lookup; 0: no shadow drawn
  // Set while a mended frame draws one of its rectangles: the items whose pixels
  // (Gpu::itemRects) miss it are left out, as they would draw nothing there.
  const StillFrame::Rect* clip = nullptr;
};

// What an item was drawn as, for telling whether it changed since the last frame.
struct Renderer::ItemState {
  const MeshRenderer* renderer;
  std::uint64_t key;  // of mesh, sub-mesh, material and placement
  Bounds bounds;
  bool casts;  // into the shadow map
};

struct Renderer::Gpu {
  GpuResourceCache resources;
  ShaderPrograms programs;
  ShadowMap shadowMap;
  // The kept map's bookkeeping, its casters of this frame (sorted by renderer) and each
  // frame item's texels of the light plane; the near end of its depth range (metres along
  // the sun's direction), and the sun and texel it was set for.
  ShadowCache shadowCache;
  std::vector<ShadowCache::Caster> casters;
  std::vector<ShadowCache::Rect> itemTexels;
  float shadowTop = 0.0f, shadowTexel = 0.0f;
  Vector3 shadowSun{0.0f};
  SceneTarget target;
  std::vector<Item> items;  // the frame's, opaque first (see SortPass)
  std::size_t opaqueCount = 0;
  // The last frame's picture, and what its scene was made of, for mending the next frame.
  StillFrame still;
  std::uint64_t lastViewKey = 0;
  std::vector<ItemState> states, lastStates;
  std::vector<StillFrame::Rect> damage;
  std::vector<StillFrame::Rect> itemRects;  // each item's pixels, in a mended frame
  // Where the kept picture's scene is older than the objects, hidden under the overlay's
  // fills until now, and whether its shadows are too.
  std::vector<StillFrame::Rect> stale;
  bool staleShadows = false;
  Material fallback{Color::Hex(0xD8D8D8), "Default"};
  std::uint64_t frames = 0;
  bool reportedError = false;

  void Release() {
    resources.Release();
    programs.Release();
    shadowMap.Release();
    target.Release();
    still.Release();
  }
};

Renderer::Renderer(World& world) : world_(&world) {
  // Created now, so the first frame adds no system while the World walks its systems.
  QualitySettings::Of(world);
  RenderRegistry::Of(world);
}

Renderer::~Renderer() = default;  // Detach ran before the window's context went

Renderer* Renderer::Find(World& world) { return world.GetSystem<Renderer>(); }

int Renderer::AddOverlay(int order, RenderRegistry::Overlay draw) {
  return RenderRegistry::Of(*world_).AddOverlay(order, std::move(draw));
}

bool Renderer::Attach(Window& window, std::string& error) {
  Detach();
  auto gpu = std::make_unique<Gpu>();
  Gpu& g = *gpu;
  if (!g.programs.Build(error)) return false;
  g.resources.Create();
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A software rasteriser shades and resolves every sample on the CPU: 4x multisampling
  // alone costs it several times a whole frame, so there the edges stay unsmoothed, and a
  // player who has not chosen a quality level starts at the lowest.
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = rendererName ? rendererName : "";
  if (name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
      name.find("swrast") != name.npos) {
    maxSamples = 1;
    QualitySettings::Of(*world_).Suggest(0);
    Log::Info("renderer: software rasteriser (" + std::string(name) +
              "): multisampling off, quality Low unless chosen");
  }
  g.target.LimitSamples(maxSamples);
  // The level the first frame draws at gets its shadow kernel now, so that frame shows no
  // hitch of linking; another kernel is built the first time a frame needs it.
  if (const QualityLevel& level = QualitySettings::Level(QualitySettings::Of(*world_).level());
      level.shadows && !g.programs.BuildKernel(KernelOf(level), error)) {
    g.Release();
    return false;
  }
  g.items.reserve(4096);
  g.casters.reserve(4096);
  g.itemTexels.reserve(4096);
  g.states.reserve(4096);
  g.lastStates.reserve(4096);
  g.damage.reserve(64);
  g.itemRects.reserve(4096);
  gpu_ = std::move(gpu);
  window_ = &window;
  return true;
}

void Renderer::Detach() {
  if (gpu_) gpu_->Release();
  gpu_.reset();
  window_ = nullptr;
}

void Renderer::Render() {
  Frame f;
  if (!BeginFrame(f)) return;
  stats_ = {};
  Gpu& g = *gpu_;
  if (++g.frames % 300 == 0) g.resources.Sweep();
  RenderRegistry& registry = RenderRegistry::Of(*world_);

  Camera* camera = Camera::MainOf(*world_);
  const bool drawScene = camera && !clearOnly;
  // The overlays' lists first: whether the last frame's picture can be mended into this one
  // depends on them.
  registry.ClearVeils();
  BuildOverlays(registry);
  ImDrawData& overlay = *ImGui::GetDrawData();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (drawScene) {
    SetView(f, *camera, camera->view());
    CullPass(f, registry.renderers());
  } else {
    g.items.clear();
  }
  g.target.Ensure(f.quality->msaaSamples, f.width, f.height);
  // A baseline frame (clearOnly) is drawn whole, every time. A mended frame needs the scene
  // drawn straight into the window's framebuffer and window units that are its pixels.
  g.damage.clear();
  bool shadowsChanged = false;
  const bool mending = mendFrames && !clearOnly;
  const bool still = mending && SceneDamage(f, drawScene, shadowsChanged);
  if (still) HideVeiledChanges(f, registry, shadowsChanged);
  const bool mendable = still && g.target.framebuffer() == 0 && overlay.DisplayPos.x == 0.0f &&
                        overlay.DisplayPos.y == 0.0f && overlay.FramebufferScale.x == 1.0f &&
                        overlay.FramebufferScale.y == 1.0f &&
                        overlay.DisplaySize.x == static_cast<float>(f.width) &&
                        overlay.DisplaySize.y == static_cast<float>(f.height);
  // Where the window can show a part of the back buffer, the back buffer itself is the
  // kept picture: a mended frame draws its damage there and only that is shown.
  const bool inPlace = mending && window_->copiesOnSwap();
  // A scene drawn unseen since (DrawUnseen) left its corner in the back buffer.
  const bool kept = inPlace ? window_->backBufferKept() && !drewUnseen_ : g.still.kept();
  drewUnseen_ = false;
  if (mendable && kept && g.still.OverlayDamage(list, f.height, g.damage)) {
    MendFrame(f, drawScene, shadowsChanged, overlay, inPlace);
    stats_.mendedRects = static_cast<int>(g.damage.size());
  } else {
    BeginTarget(f, drawScene);
    if (drawScene) {
      SortPass();
      ShadowPass(f);
      OpaquePass(f);
      SkyPass(f);
      TransparentPass(f);
    }
    ResolvePass();
    ImGui_ImplOpenGL3_RenderDrawData(&overlay);
    g.stale.clear();
    g.staleShadows = false;
    // Kept while the view stands still (a moving one changes every pixel anyway).
    if (mendable && inPlace) {
      window_->CopyOnSwap(true);
    } else if (mendable) {
      g.still.Keep(f.width, f.height);
    } else {
      g.still.Forget();
    }
  }
  // The back buffer holds the picture: none of the last one kept apart may be mended from.
  if (inPlace) g.still.Forget();
  if (!mending) {
    g.still.Forget();
    g.lastViewKey = 0;
    g.lastStates.clear();
  } else {
    g.still.Remember(list);
  }
  // A GL error is a bug in the renderer; say so once instead of drawing wrong in silence.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !g.reportedError) {
    g.reportedError = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(e));
    Log::Warning(std::string("renderer: OpenGL error ") + code + " in frame " + std::to_string(g.frames));
  }
}

bool Renderer::BeginFrame(Frame& f) {
  if (!window_ || !gpu_ || window_->minimized()) return false;
  f.width = window_->drawableWidth();
  f.height = window_->drawableHeight();
  if (f.width <= 0 || f.height <= 0) return false;
  f.quality = &QualitySettings::Level(QualitySettings::Of(*world_).level());
  f.sky = &SkyOf(RenderRegistry::Of(*world_));
  f.fogColor = Linear(f.sky->skyHorizonColor);
  f.toSun =
      glm::length(f.sky->sunDirection) > 1e-6f ? -glm::normalize(f.sky->sunDirection) : Vector3(0, 1, 0);
  f.sunColor = Linear(f.sky->sunColor) * f.sky->sunIntensity;
  return true;
}

void Renderer::DrawUnseen(const std::vector<MeshRenderer*>& renderers, const Camera& camera,
                          const CameraView& view, bool perPixel) {
  Frame f;
  if (!BeginFrame(f)) return;
  const Stats shown = stats_;  // the stats stay the last shown frame's
  SetView(f, camera, view);
  CullPass(f, renderers);
  BeginTarget(f, true);
  SortPass();
  ShadowPass(f);
  // The kept map now holds these casters: the next frame draws its own anew.
  gpu_->shadowCache.Reset();
  // The corner alone is shaded: a draw compiles its variant whatever it covers.
  constexpr int kCorner = 32;
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, std::min(kCorner, f.width), std::min(kCorner, f.height));
  perPixelAll_ = perPixel;
  OpaquePass(f);
  SkyPass(f);
  TransparentPass(f);
  perPixelAll_ = false;
  glDisable(GL_SCISSOR_TEST);
  ResolvePass();
  gpu_->items.clear();
  stats_ = shown;
  drewUnseen_ = true;
}

void Renderer::BeginTarget(Frame& f, bool drawScene) {
  Gpu& g = *gpu_;
  g.target.Ensure(f.quality->msaaSamples, f.width, f.height);
  f.target = g.target.framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, f.target);
  glViewport(0, 0, f.width, f.height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // With a camera every pixel is drawn (the sky fills what the scene leaves at the far
  // plane), so only depth and stencil need clearing; without one the sky colour shows.
  const Color clear = f.sky->skyHorizonColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear((drawScene ? 0u : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::SetView(Frame& f, const Camera& camera, const CameraView& view) const {
  const float aspect = static_cast<float>(f.width) / static_cast<float>(f.height);
  f.viewProjection = camera.Projection(aspect, view.fieldOfView) * Camera::WorldToView(view);
  f.drawDistance = std::min(f.quality->drawDistance, camera.farClipPlane);
  f.eye = view.position;
  const Vector3 forward = view.rotation * Vector3(0, 0, 1);
  f.shadows = f.quality->shadows && f.quality->shadowMapSize > 0;
  f.shadowRadius = std::max(5.0f, f.sky->shadowDistance * 0.6f);
  f.shadowCenter = f.eye + forward * (f.sky->shadowDistance * 0.45f);
}

void Renderer::CullPass(const Frame& f, const std::vector<MeshRenderer*>& renderers) {
  Gpu& g = *gpu_;
  const Frustum frustum(f.viewProjection);
  g.items.clear();
  for (const MeshRenderer* r : renderers) {
    if (!r->sharedMesh) continue;
    const Bounds bounds = r->worldBounds();
    const float distance = DistanceToBox(f.eye, bounds);
    const bool inView = distance <= f.drawDistance && frustum.Overlaps(bounds);
    const bool casts =
        r->castShadows && f.shadows && DistanceToBox(f.shadowCenter, bounds) <= f.shadowRadius * 1.5f;
    if (!inView && !casts) {
      ++stats_.objectsCulled;
      continue;
    }
    const GpuMesh* mesh = g.resources.MeshFor(r->sharedMesh);
    if (!mesh) continue;
    const Matrix4 model = r->transform().localToWorldMatrix();
    const std::size_t count = std::max<std::size_t>(1, r->materials.size());
    for (std::size_t i = 0; i < count; ++i) {
      const Material* m = r->materials.empty() ? &g.fallback : r->materials[i].get();
      if (!m) continue;
      const SubMesh sub = r->sharedMesh->subMesh(i);
      if (sub.indexCount == 0) continue;
      g.items.push_back({r, mesh, m, sub, model, bounds, inView ? distance : -1.0f, m->color.a < 0.999f});
    }
    if (inView) ++stats_.objectsDrawn;
    if (casts) ++stats_.shadowCasters;
  }
}

void Renderer::SortPass() {
  Gpu& g = *gpu_;
  std::sort(g.items.begin(), g.items.end(), [](const Item& a, const Item& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.transparent) return a.distance > b.distance;  // far to near, for blending
    // Opaque near to far, so hidden fragments fail the depth test before shading
    // (fill rate, not state changes, limits a software rasteriser); ties by state.
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.material != b.material) return a.material < b.material;
    return a.mesh < b.mesh;
  });
  g.opaqueCount = static_cast<std::size_t>(
      std::find_if(g.items.begin(), g.items.end(), [](const Item& it) { return it.transparent; }) -
      g.items.begin());
}

void Renderer::ShadowPass(Frame& f, bool drawMap) {
  Gpu& g = *gpu_;
  g.shadowMap.Ensure(f.shadows ? f.quality->shadowMapSize : 0);
  if (!g.shadowMap.exists()) return;
  // A box around the near part of the view, snapped to whole texels so shadows do not crawl
  // as the camera moves.
  const int size = g.shadowMap.size();
  const Vector3 up = std::abs(f.toSun.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  const glm::mat3 rot(glm::lookAt(Vector3(0.0f), -f.toSun, up));
  Vector3 c = rot * f.shadowCenter;
  const float texel = 2.0f * f.shadowRadius / static_cast<float>(size);
  // The kept map counts the light plane's texels from half a map before its origin, so the
  // seams where its texture wraps lie half a map from the world's origin, where tracks start
  // (a caster across a seam is drawn once each side). The box's first texel is then the one
  // under its centre's.
  const int shift = size / 2;
  const int originX = static_cast<int>(std::floor(c.x / texel)) - size / 2 + shift;
  const int originY = static_cast<int>(std::floor(c.y / texel)) - size / 2 + shift;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  Matrix4 lightView(rot);
  lightView[3] = Vector4(-c.x, -c.y, -c.z - f.shadowRadius * 3.0f, 1.0f);
  const float r = f.shadowRadius;
  f.lightViewProjection = glm::ortho(-r, r, -r, r, 0.1f, r * 6.0f) * lightView;
  std::string error;
  if (!g.programs.BuildKernel(KernelOf(*f.quality), error)) {
    // Said once (a failed kernel is not tried again); the scene is then drawn unshadowed.
    if (!error.empty()) Log::Warning("renderer: shadows off: " + error);
    return;
  }
  f.kernel = KernelOf(*f.quality);

  // The kept map's depth range reaches a radius further toward the sun than the box's, so
  // it holds while the box's centre moves by up to a radius along the sun's direction; a
  // step beyond, another sun or texel, and it starts over.
  if (g.shadowSun != f.toSun || g.shadowTexel != texel || c.z > g.shadowTop || c.z < g.shadowTop - r) {
    g.shadowSun = f.toSun;
    g.shadowTexel = texel;
    g.shadowTop = c.z + r * 0.5f;
  }
  const double range = 7.0 * r, boxRange = 6.0 * r - 0.1;
  f.shadowOrigin = Vector2(static_cast<float>(((originX % size) + size) % size) / static_cast<float>(size),
                           static_cast<float>(((originY % size) + size) % size) / static_cast<float>(size));
  f.shadowDepth = Vector2(static_cast<float>(boxRange / range),
                          static_cast<float>((static_cast<double>(g.shadowTop) - c.z + 0.1) / range));
  KeyHash frame;
  frame.Add(g.shadowMap.generation()).Add(size).Add(g.shadowSun).Add(g.shadowTexel).Add(g.shadowTop);

  // Only the texels this frame's lookups read are drawn, and of those only what the kept map
  // does not hold yet.
  const std::array<int, 4> box = ReadTexels(f, size);
  const ShadowCache::Rect read{box[0] + originX, box[1] + originY, box[2] + originX, box[3] + originY};
  if (!drawMap && g.shadowCache.Holds(frame.value(), read)) return;  // the last map still holds
  if (read.empty()) return;                                          // no receiver in view reads the map
  g.casters.clear();
  g.itemTexels.clear();
  for (const Item& it : g.items) {
    const bool casts = it.renderer->castShadows && !it.transparent;
    g.itemTexels.push_back(casts ? LightPlaneTexels(rot, texel, shift, it.bounds) : ShadowCache::Rect{});
    if (!casts) continue;
    KeyHash key;
    key.Add(it.mesh).Add(it.renderer->sharedMesh->version()).Add(it.model);
    key.Add(it.sub.indexStart).Add(it.sub.indexCount);
    g.casters.push_back({it.renderer, key.value(), g.itemTexels.back()});
  }
  // One entry a renderer: its sub-meshes' keys together, in any order.
  std::sort(g.casters.begin(), g.casters.end(),
            [](const ShadowCache::Caster& a, const ShadowCache::Caster& b) { return a.id < b.id; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < g.casters.size(); ++i) {
    if (kept > 0 && g.casters[kept - 1].id == g.casters[i].id) {
      g.casters[kept - 1].key ^= g.casters[i].key * 0x9E3779B97F4A7C15ull;
    } else {
      g.casters[kept++] = g.casters[i];
    }
  }
  g.casters.resize(kept);
  if (!keepShadowMap) g.shadowCache.Reset();
  const std::vector<ShadowCache::Rect>& dirty =
      g.shadowCache.Plan(frame.value(), read, g.casters, size, keepShadowMap ? size / 8 : 0);
  if (dirty.empty()) return;

  glBindFramebuffer(GL_FRAMEBUFFER, g.shadowMap.framebuffer());
  glViewport(0, 0, size, size);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // single-sided planes and banners cast too
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // 3 depth steps of the box's range, in the map's longer range.
  glPolygonOffset(1.5f, static_cast<float>(3.0 * boxRange / range));
  const ShaderPrograms::ShadowProgram& program = g.programs.shadow();
  glUseProgram(program.id);
  // The map's texel (x, y) holds the light plane's texels x + i * size, y + j * size (counted
  // as above): a rectangle is drawn in the parts of it each (i, j) holds, through a
  // projection onto them.
  Matrix4 lightPlane(rot);
  lightPlane[3] = Vector4(0.0f, 0.0f, -(g.shadowTop + 3.0f * r), 1.0f);
  const double span = static_cast<double>(size) * texel;
  const GpuMesh* bound = nullptr;
  for (const ShadowCache::Rect& d : dirty) {
    for (int j = FloorDiv(d.y0, size); j * size < d.y1; ++j) {
      for (int i = FloorDiv(d.x0, size); i * size < d.x1; ++i) {
        const ShadowCache::Rect part{std::max(d.x0, i * size), std::max(d.y0, j * size),
                                     std::min(d.x1, (i + 1) * size), std::min(d.y1, (j + 1) * size)};
        glScissor(part.x0 - i * size, part.y0 - j * size, part.x1 - part.x0, part.y1 - part.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
        stats_.shadowTexels += static_cast<long long>(part.x1 - part.x0) * (part.y1 - part.y0);
        const double x0 = (i * size - shift) * static_cast<double>(texel),
                     y0 = (j * size - shift) * static_cast<double>(texel);
        const Matrix4 projection(glm::ortho(x0, x0 + span, y0, y0 + span, 0.0, range));
        const Matrix4 toMap = projection * lightPlane;
        glUniformMatrix4fv(program.lightViewProjection, 1, GL_FALSE, &toMap[0][0]);
        for (std::size_t k = 0; k < g.items.size(); ++k) {
          const ShadowCache::Rect& t = g.itemTexels[k];
          if (t.empty() || t.x0 >= part.x1 || t.x1 <= part.x0 || t.y0 >= part.y1 || t.y1 <= part.y0) continue;
          const Item& it = g.items[k];
          if (it.mesh != bound) {
            glBindVertexArray(it.mesh->vao);
            bound = it.mesh;
          }
          glUniformMatrix4fv(program.model, 1, GL_FALSE, &it.model[0][0]);
          DrawSubMesh(it.sub);
          ++stats_.drawCalls;
        }
      }
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, f.target);
  glViewport(0, 0, f.width, f.height);
}

std::array<int, 4> Renderer::ReadTexels(const Frame& f, int size) const {
  // A lookup comes from a visible pixel of a receiver drawn with the kernel (the choice
  // DrawItems makes): a point of its bounds inside the view's frustum.
  const Frustum frustum(f.viewProjection);
  const float reach = ShadowReach(size);
  bool any = false;
  Vector2 lo(0.0f), hi(0.0f);
  for (const Item& it : gpu_->items) {
    if (it.distance < 0.0f || !it.renderer->receiveShadows) continue;
    if (!InShadowBox(f.lightViewProjection, it.bounds, ShadowPushMargin(size))) continue;
    Vector2 l, h;
    if (!frustum.ClippedExtent(it.bounds, f.lightViewProjection, l, h)) continue;
    lo = any ? glm::min(lo, l) : l;
    hi = any ? glm::max(hi, h) : h;
    any = true;
  }
  if (!any) return {0, 0, 0, 0};
  const auto texel = [size](float ndc, bool up) {
    const float t =
        std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size), 0.0f, static_cast<float>(size));
    return static_cast<int>(up ? std::ceil(t) : std::floor(t));
  };
  return {texel(lo.x - reach, false), texel(lo.y - reach, false), texel(hi.x + reach, true),
          texel(hi.y + reach, true)};
}

void Renderer::OpaquePass(const Frame& f) {
  Gpu& g = *gpu_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // The frame's uniforms go to every program the frame may use: the kernel's, and the
  // shadowless one for objects that receive no shadow, each with and without texturing and
  // highlight, for flat and smooth meshes.
  const SkySettings& sky = *f.sky;
  const int shadowSize = g.shadowMap.size();
  const float fogEnd = std::min(sky.fogEnd, f.drawDistance * 0.98f);
  for (const int k : {f.kernel, 0}) {
    for (int variant = 0; variant < 8; ++variant) {
      const ShaderPrograms::SceneProgram& program =
          g.programs.scene(k, variant & 1, variant & 2, variant & 4);
      const SceneUniforms& su = program.uniforms;
      glUseProgram(program.id);
      glUniformMatrix4fv(su.viewProjection, 1, GL_FALSE, &f.viewProjection[0][0]);
      glUniformMatrix4fv(su.lightViewProjection, 1, GL_FALSE, &f.lightViewProjection[0][0]);
      SetLighting(su, sky, f.eye, std::min(sky.fogStart, fogEnd * 0.8f), fogEnd);
      glUniform1f(su.shadowStrength, std::clamp(sky.shadowStrength, 0.0f, 1.0f));
      glUniform1f(su.shadowTexel, f.kernel ? 1.0f / static_cast<float>(shadowSize) : 0.0f);
      glUniform1f(su.normalOffset, f.kernel ? 1.5f * 2.0f * f.shadowRadius / shadowSize : 0.0f);
      glUniform1i(su.receiveShadows, k == f.kernel ? 1 : 0);
      glUniform2fv(su.shadowOrigin, 1, &f.shadowOrigin[0]);
      glUniform2fv(su.shadowDepth, 1, &f.shadowDepth[0]);
    }
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, f.kernel ? g.shadowMap.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
  DrawItems(f, 0, g.opaqueCount);
}

void Renderer::SkyPass(const Frame& f) {
  // After the opaque scene, so that only the pixels left at the far plane are shaded (the
  // clear leaves depth 1, the sky's triangle sits at 1).
  const ShaderPrograms::SkyProgram& program = gpu_->programs.sky();
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program.id);
  const Matrix4 inverse = glm::inverse(f.viewProjection);
  glUniformMatrix4fv(program.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
  glUniform3fv(program.cameraPosition, 1, &f.eye[0]);
  const Vector3 top = Linear(f.sky->skyTopColor), ground = Linear(f.sky->groundColor);
  glUniform3fv(program.top, 1, &top[0]);
  glUniform3fv(program.horizon, 1, &f.fogColor[0]);
  glUniform3fv(program.ground, 1, &ground[0]);
  glUniform3fv(program.toSun, 1, &f.toSun[0]);
  glUniform3fv(program.sunColor, 1, &f.sunColor[0]);
  glBindVertexArray(gpu_->resources.emptyVertexArray());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void Renderer::TransparentPass(const Frame& f) {
  Gpu& g = *gpu_;
  if (g.opaqueCount < g.items.size()) {
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(f, g.opaqueCount, g.items.size());
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void Renderer::DrawItems(const Frame& f, std::size_t begin, std::size_t end) {
  Gpu& g = *gpu_;
  // An object wholly outside the shadow map's box reads "in the sun" from every lookup, so
  // it is drawn by the shadowless program.
  const float shadowMargin = f.kernel ? ShadowPushMargin(g.shadowMap.size()) : 0.0f;
  GLuint boundProgram = 0;
  const SceneUniforms* su = nullptr;
  const Material* boundMaterial = nullptr;
  const GpuMesh* boundMesh = nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    const Item& it = g.items[i];
    if (it.distance < 0.0f) continue;  // shadow caster only
    if (f.clip) {
      const Rect& r = g.itemRects[i];
      if (r.x1 <= f.clip->x0 || r.x0 >= f.clip->x1 || r.y1 <= f.clip->y0 || r.y0 >= f.clip->y1) continue;
    }
    const int k = it.renderer->receiveShadows && InShadowBox(f.lightViewProjection, it.bounds, shadowMargin)
                      ? f.kernel
                      : 0;
    const ShaderPrograms::SceneProgram& program = g.programs.scene(
        k, it.material->texture != nullptr, it.material->smoothness > 0.0f, !it.mesh->flat || perPixelAll_);
    if (program.id != boundProgram) {
      boundProgram = program.id;
      glUseProgram(boundProgram);
      su = &program.uniforms;
      boundMaterial = nullptr;  // material uniforms are the program's own
    }
    if (it.material != boundMaterial) {
      BindMaterial(*su, *it.material, g.resources);
      boundMaterial = it.material;
    }
    if (it.mesh != boundMesh) {
      glBindVertexArray(it.mesh->vao);
      boundMesh = it.mesh;
    }
    SetModel(*su, it.model);
    DrawSubMesh(it.sub);
    ++stats_.drawCalls;
  }
}

void Renderer::ResolvePass() {
  gpu_->target.Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

bool Renderer::SceneDamage(const Frame& f, bool drawScene, bool& shadowsChanged) {
  Gpu& g = *gpu_;
  std::vector<Rect>& rects = g.damage;
  KeyHash view;
  view.Add(f.width).Add(f.height).Add(drawScene).Add(*f.sky).Add(*f.quality);
  view.Add(f.viewProjection).Add(f.eye).Add(f.drawDistance);
  const bool sameView = view.value() == g.lastViewKey;
  g.lastViewKey = view.value();
  g.states.clear();
  if (!sameView) {
    // A moving view changes the picture whatever else does; its items are not kept.
    g.lastStates.clear();
    return false;
  }
  for (const Item& it : g.items) {
    const MeshRenderer& r = *it.renderer;
    const Material& m = *it.material;
    KeyHash key;
    key.Add(it.mesh).Add(r.sharedMesh->version()).Add(it.sub.indexStart).Add(it.sub.indexCount).Add(it.model);
    key.Add(it.distance < 0.0f).Add(r.receiveShadows).Add(it.material).Add(m.color).Add(m.useVertexColors);
    key.Add(m.texture.get()).Add(m.texture ? m.texture->version() : std::uint64_t{0}).Add(m.textureScale);
    key.Add(m.textureOffset()).Add(m.emission).Add(m.smoothness);
    g.states.push_back({it.renderer, key.value(), it.bounds, r.castShadows && !it.transparent && f.shadows});
  }
  bool comparable = g.states.size() == g.lastStates.size();
  for (std::size_t i = 0; comparable && i < g.states.size(); ++i)
    comparable = g.states[i].renderer == g.lastStates[i].renderer;
  if (comparable) {
    // Where a changed item was and is.
    bool casters = false;
    Bounds changed;  // of the changed casters, before and after
    for (std::size_t i = 0; i < g.states.size(); ++i) {
      if (g.states[i].key == g.lastStates[i].key) continue;
      for (const ItemState* s : {&g.states[i], &g.lastStates[i]}) {
        rects.push_back(ScreenRect(f.viewProjection, s->bounds, f.width, f.height));
        if (!s->casts) continue;
        changed = casters ? Union(changed, s->bounds) : s->bounds;
        casters = true;
      }
    }
    if (casters) {
      shadowsChanged = true;
      ShadowDamage(f, changed);
    }
  }
  std::swap(g.states, g.lastStates);
  return comparable;
}

void Renderer::HideVeiledChanges(const Frame& f, const RenderRegistry& registry, bool& shadowsChanged) {
  Gpu& g = *gpu_;
  const std::size_t before = g.damage.size();
  const auto area = [](const Rect& r) {
    return r.empty() ? 0LL : static_cast<long long>(r.x1 - r.x0) * static_cast<long long>(r.y1 - r.y0);
  };
  for (std::size_t i = 0; i < g.damage.size();) {
    const Rect r = g.damage[i];
    // The largest part of it under one fill (and those over that) that hides the scene.
    Rect hidden;
    for (const RenderRegistry::Veil& v : registry.veils()) {
      const Rect fill{static_cast<int>(std::ceil(v.x0)), f.height - static_cast<int>(std::floor(v.y1)),
                      static_cast<int>(std::floor(v.x1)), f.height - static_cast<int>(std::ceil(v.y0))};
      const Rect part{std::max(r.x0, fill.x0), std::max(r.y0, fill.y0), std::min(r.x1, fill.x1),
                      std::min(r.y1, fill.y1)};
      if (area(part) > area(hidden) && Veiled(registry, part, f.height)) hidden = part;
    }
    if (area(hidden) == 0) {
      ++i;
      continue;
    }
    // Joined to a stale part it is still hidden together with (two parts hidden under
    // different fills together may not be), else kept apart.
    auto joined = std::find_if(g.stale.begin(), g.stale.end(),
                               [&](const Rect& s) { return Veiled(registry, Hull(s, hidden), f.height); });
    if (joined != g.stale.end()) {
      *joined = Hull(*joined, hidden);
    } else {
      g.stale.push_back(hidden);
    }
    // What is left in sight: up to four strips around the hidden part.
    g.damage[i] = g.damage.back();
    g.damage.pop_back();
    for (const Rect& strip :
         {Rect{r.x0, r.y0, r.x1, hidden.y0}, Rect{r.x0, hidden.y1, r.x1, r.y1},
          Rect{r.x0, hidden.y0, hidden.x0, hidden.y1}, Rect{hidden.x1, hidden.y0, r.x1, hidden.y1}})
      if (!strip.empty()) g.damage.push_back(strip);
  }
  if (before > 0 && g.damage.empty()) {
    // Nothing changed in sight: the shadow map may wait too.
    g.staleShadows = g.staleShadows || shadowsChanged;
    shadowsChanged = false;
  }
  // A stale part back in sight is drawn anew; too many become the whole picture.
  if (g.stale.size() > 16) g.stale.assign(1, Rect{0, 0, f.width, f.height});
  const std::size_t hiddenBefore = g.stale.size();
  std::erase_if(g.stale, [&](const Rect& r) {
    if (Veiled(registry, r, f.height)) return false;
    g.damage.push_back(r);
    return true;
  });
  if (g.stale.size() < hiddenBefore) shadowsChanged = shadowsChanged || g.staleShadows;
  if (g.stale.empty()) g.staleShadows = false;
}

void Renderer::ShadowDamage(const Frame& f, const Bounds& casters) {
  Gpu& g = *gpu_;
  if (f.toSun.y < 0.05f) {
    g.damage.push_back({0, 0, f.width, f.height});  // a low sun throws shadows anywhere
    return;
  }
  // The casters' box, widened by the lookup's kernel and its push along the normal.
  const float texel = 2.0f * f.shadowRadius / static_cast<float>(std::max(1, f.quality->shadowMapSize));
  const float margin = 8.0f * texel;
  const Vector3 lo = casters.min - Vector3(margin), hi = casters.max + Vector3(margin);
  // Sunlight falling a metre moves this far across.
  const Vector2 slope(-f.toSun.x / f.toSun.y, -f.toSun.z / f.toSun.y);
  for (const Item& it : g.items) {
    if (it.distance < 0.0f || !it.renderer->receiveShadows) continue;
    // The part of the receiver's height the casters' shadow can reach (not above them), and
    // over it, where in x and z the shadow of the casters' box lies: the box swept down the
    // rays by 0 to (the box's top - the part's bottom) metres.
    const Bounds& r = it.bounds;
    const float y0 = r.min.y, y1 = std::min(r.max.y, hi.y);
    if (y1 < y0) continue;
    const float near = std::max(0.0f, lo.y - y1), far = hi.y - y0;
    Bounds part;
    part.min = Vector3(lo.x + std::min(slope.x * near, slope.x * far), y0,
                       lo.z + std::min(slope.y * near, slope.y * far));
    part.max = Vector3(hi.x + std::max(slope.x * near, slope.x * far), y1,
                       hi.z + std::max(slope.y * near, slope.y * far));
    part.min = glm::max(part.min, r.min);
    part.max = glm::min(part.max, r.max);
    if (part.min.x > part.max.x || part.min.z > part.max.z) continue;
    g.damage.push_back(ScreenRect(f.viewProjection, part, f.width, f.height));
  }
}

void Renderer::MendFrame(Frame& f, bool drawScene, bool shadowsChanged, ImDrawData& overlay, bool inPlace) {
  Gpu& g = *gpu_;
  MergeRects(g.damage, f.width, f.height);
  if (inPlace) {
    window_->CopyOnSwap(false);
    for (const Rect& r : g.damage) window_->ShowChanged(r.x0, r.y0, r.x1, r.y1);
  } else {
    g.still.Restore();
  }
  if (g.damage.empty()) return;
  if (drawScene) {
    SortPass();
    ShadowPass(f, shadowsChanged);
    // Several rectangles each pass over the items: each item where it may draw, once.
    g.itemRects.clear();
    for (const Item& it : g.items)
      g.itemRects.push_back(it.distance < 0.0f ? Rect{}
                                               : ScreenRect(f.viewProjection, it.bounds, f.width, f.height));
  }
  const Color clear = f.sky->skyHorizonColor;
  for (const Rect& r : g.damage) {
    f.clip = &r;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear((drawScene ? 0u : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (drawScene) {
      OpaquePass(f);
      SkyPass(f);
      TransparentPass(f);
    }
    glDisable(GL_SCISSOR_TEST);
    ResolvePass();
    g.still.DrawClipped(overlay, r, f.height);
    if (!inPlace) g.still.KeepRect(r);
  }
  f.clip = nullptr;
}

void Renderer::BuildOverlays(const RenderRegistry& registry) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Draw lists work in window units (ImGui scales them to the framebuffer on high-DPI).
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const int uiW = static_cast<int>(size.x), uiH = static_cast<int>(size.y);
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  for (const auto& overlay : registry.overlays()) {
    if (overlay.draw) overlay.draw(list, uiW, uiH);
  }
  ImGui::Render();
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!window_) return false;
  width = window_->drawableWidth();
  height = window_->drawableHeight();
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom-up; images run top-down.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  }
  return true;
}

bool Renderer::RenderObject(const GameObject& root, const CameraView& view, int width, int height,
                            std::vector<std::uint8_t>& rgba) {
  if (!window_ || !gpu_ || width <= 0 || height <= 0) return false;
  const int w = width * 2, h = height * 2;
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  std::vector<std::uint8_t> big;
  if (complete) {
    DrawObject(root, view, w, h);
    big.resize(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, big.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (!complete) return false;
  // Each output pixel averages its 2x2 block, colours weighted by coverage; GL's rows run
  // bottom-up, the picture's top-down.
  rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const std::size_t i = (static_cast<std::size_t>(2 * y + (k >> 1)) * w + 2 * x + (k & 1)) * 4;
        const float a = big[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) sum[c] += big[i + c] * a;
        sum[3] += a;
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      for (int c = 0; c < 3; ++c)
        out[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3])) : 0;
      out[3] = Byte(sum[3] / 4.0f);
    }
  }
  return true;
}

void Renderer::DrawObject(const GameObject& root, const CameraView& view, int w, int h) {
  Gpu& g = *gpu_;
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  const RenderRegistry& registry = RenderRegistry::Of(*world_);
  // Close-ups: clip planes for a model a few metres away; z flipped as Camera does.
  const Matrix4 projection = glm::perspective(glm::radians(std::clamp(view.fieldOfView, 1.0f, 179.0f)),
                                              static_cast<float>(w) / static_cast<float>(h), 0.05f, 200.0f) *
                             glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
  const Matrix4 viewProjection = projection * Camera::WorldToView(view);
  const ShaderPrograms::SceneProgram& program = g.programs.scene(0, true, true, true);
  const SceneUniforms& su = program.uniforms;
  glUseProgram(program.id);
  glUniformMatrix4fv(su.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  SetLighting(su, SkyOf(registry), view.position, 1.0e6f, 2.0e6f);
  glUniform1f(su.shadowStrength, 0.0f);
  glUniform1f(su.shadowTexel, 0.0f);
  glUniform1f(su.normalOffset, 0.0f);
  glUniform1i(su.receiveShadows, 0);
  glActiveTexture(GL_TEXTURE0);
  for (const MeshRenderer* r : registry.renderers()) {
    if (!r->sharedMesh) continue;
    bool under = false;
    for (const Transform* t = &r->transform(); t && !under; t = t->parent()) under = t == &root.transform();
    if (!under) continue;
    const GpuMesh* mesh = g.resources.MeshFor(r->sharedMesh);
    if (!mesh) continue;
    SetModel(su, r->transform().localToWorldMatrix());
    glBindVertexArray(mesh->vao);
    const std::size_t count = std::max<std::size_t>(1, r->materials.size());
    for (std::size_t i = 0; i < count; ++i) {
      const Material* m = r->materials.empty() ? &g.fallback : r->materials[i].get();
      const SubMesh sub = r->sharedMesh->subMesh(i);
      if (!m || sub.indexCount == 0) continue;
      BindMaterial(su, *m, g.resources);
      DrawSubMesh(sub);
    }
  }
  glBindVertexArray(0);
}

}  // namespace platform
