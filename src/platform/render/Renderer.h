#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/render/RenderRegistry.h"

struct ImDrawData;

namespace platform {

struct Bounds;
class Camera;
class GameObject;
class MeshRenderer;
class Window;
class World;
struct CameraView;

// Draws the World into its Window each frame (the Render hook), windowed runs only: a
// forward renderer with one directional sun and its shadow map (PCF), hemisphere ambient,
// distance fog into the sky's horizon colour and a sky gradient. Every active MeshRenderer
// is drawn from Camera::main() (through its CameraDirector); then an ImGui frame is started
// and the overlays (UI, ads) draw into its background list. The quality level's shadows,
// shadow-map size, MSAA and draw distance are applied at run time. A steady frame allocates
// nothing.
//
// A frame is a row of passes over one Frame (the picture, quality, sky, view and the sun's
// shadow box): cull (what is in view or casts into it), sort (opaque near to far, then
// transparent far to near), shadow (the sun's depth map), opaque, sky (only where the
// opaque scene left the far plane), transparent, resolve (multisampled picture into the
// window's) and overlay. The overlays' lists are built first: a frame whose view stands
// still is mended from the last one's picture (StillFrame) where only some objects or
// widgets changed. The GL objects live in classes of their own: GpuResourceCache (meshes,
// textures), ShaderPrograms, ShadowMap, SceneTarget and StillFrame.
class Renderer final : public WorldSystem {
 public:
  struct Stats {
    int objectsDrawn = 0;   // renderers that passed culling
    int objectsCulled = 0;  // beyond the draw distance or outside the view
    int shadowCasters = 0;
    long long shadowTexels = 0;  // cleared and drawn anew in the shadow map this frame
    int drawCalls = 0;
    int mendedRects = -1;  // rectangles drawn anew in a mended frame; -1: drawn whole
  };

  explicit Renderer(World& world);
  ~Renderer() override;
  static Renderer* Find(World& world);

  // Creates the GL objects in the window's (current) context; false with a message when a
  // shader does not build. Detach frees them and must run before the context goes.
  bool Attach(Window& window, std::string& error);
  void Detach();
  bool attached() const { return window_ != nullptr; }
  Window* window() const { return window_; }

  void Render() override;
  // Draws `renderers` (objects of a scene still loading, not yet in the registry) once as
  // `camera` would see them from `view`, through the passes a frame draws them with, into a
  // corner of the frame's target; nothing is presented, and the frame drawn next covers it
  // (drawn whole where the back buffer is the kept picture). A driver that compiles a shader variant when a
  // program is first drawn in a given state (a software rasteriser, keeping them in a disk cache) does that
  // here instead of in the first frame that shows them; their meshes are uploaded too. `perPixel`: every one
  // is drawn lit per pixel, the programs of the smooth shapes made only as the scene wakes.
  void DrawUnseen(const std::vector<MeshRenderer*>& renderers, const Camera& camera, const CameraView& view,
                  bool perPixel = false);
  // For a baseline: clears to the sky colour and draws nothing else (every frame whole).
  bool clearOnly = false;
  // Whether a frame much like the last is mended from the last one's picture, kept for it:
  // only the rectangles where the scene (an object's mesh, material or place, its shadow)
  // or the overlay changed are drawn anew, pixel for pixel as a whole frame draws them;
  // under overlay fills that let at most 2% of the scene through (RenderRegistry::veils, a
  // modal's shade and panel), the scene's changes wait until they would show. Only while
  // the view stands still, without multisampling, one window unit a pixel. False: every
  // frame drawn whole.
  bool mendFrames = true;
  // Whether the shadow map is kept from frame to frame: only the texels newly under the
  // sun's box and those where a caster changed, came or went are drawn anew (see
  // ShadowCache), the same depth as drawing them all. False: every texel a frame reads is
  // drawn anew each frame.
  bool keepShadowMap = true;

  // Shorthand for RenderRegistry::AddOverlay of this World.
  int AddOverlay(int order, RenderRegistry::Overlay draw);

  // A picture of `root` alone (its active mesh renderers, nothing else of the World) seen from
  // `view`, width x height pixels: RGBA rows from the top, gamma-encoded as the screen is,
  // transparent where nothing is drawn. Lit by the World's sun and ambient, without sky, fog
  // or shadows; drawn at twice the size and averaged down, so edges are smooth. Leaves the
  // window's picture alone. False, with `rgba` untouched, when no window is attached.
  bool RenderObject(const GameObject& root, const CameraView& view, int width, int height,
                    std::vector<std::uint8_t>& rgba);

  // The picture just drawn (before the swap): RGBA rows from the top, width x height.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  const Stats& stats() const { return stats_; }

 private:
  struct Gpu;
  struct Frame;
  struct Item;
  struct ItemState;

  void BeginTarget(Frame& f, bool drawScene);
  void SetView(Frame& f, const Camera& camera, const CameraView& view) const;
  // The frame's size, quality and sky; false when there is nothing to draw into.
  bool BeginFrame(Frame& f);
  void CullPass(const Frame& f, const std::vector<MeshRenderer*>& renderers);
  void SortPass();
  // `drawMap` false: only the sun's box is worked out where the kept map holds every texel
  // this frame's lookups read (casters that changed since wait, as the picture does).
  void ShadowPass(Frame& f, bool drawMap = true);
  // The texels of the `size`-texel shadow map that this frame's lookups may read, [x0, x1) x
  // [y0, y1) clamped to the map; empty when no receiver in view reads it.
  std::array<int, 4> ReadTexels(const Frame& f, int size) const;
  void OpaquePass(const Frame& f);
  void SkyPass(const Frame& f);
  void TransparentPass(const Frame& f);
  // Items [begin, end) of the frame's list, drawn with the scene programs; the GL state
  // (depth, blending, culling) is the caller's.
  void DrawItems(const Frame& f, std::size_t begin, std::size_t end);
  void ResolvePass();
  // The overlays' ImGui frame, drawn into its lists (not yet on screen).
  void BuildOverlays(const RenderRegistry& registry);
  // Whether this frame's scene may be mended from the last one's (the same view, window,
  // quality and sky, and the same items in view), adding the pixels where a changed item
  // was or is, or casts its shadow, to the frame's damage; `shadowsChanged` when a changed
  // item casts. Keeps this frame's items for the next.
  bool SceneDamage(const Frame& f, bool drawScene, bool& shadowsChanged);
  // Scene changes no one can see wait: a damaged rectangle of the scene under overlay fills
  // that let next to none of it through leaves the frame's damage and is noted as stale
  // (and the shadow map, when nothing in sight changed); a stale part no longer so hidden
  // is drawn anew, the shadow map with it. The overlay's own damage always stays.
  void HideVeiledChanges(const Frame& f, const RenderRegistry& registry, bool& shadowsChanged);
  // Adds to the frame's damage where the shadow of `casters` (a box in the world) may fall
  // on what is drawn: each receiver's part reached by the sunlight through the box.
  void ShadowDamage(const Frame& f, const Bounds& casters);
  // The last frame's picture with the damaged rectangles drawn anew: scene and overlay.
  // `inPlace`: the back buffer holds that picture, and only the rectangles are shown;
  // otherwise it is copied back from the StillFrame.
  void MendFrame(Frame& f, bool drawScene, bool shadowsChanged, ImDrawData& overlay, bool inPlace);
  // RenderObject's drawing into its (bound) w x h framebuffer.
  void DrawObject(const GameObject& root, const CameraView& view, int w, int h);

  World* world_;
  Window* window_ = nullptr;
  std::unique_ptr<Gpu> gpu_;
  Stats stats_;
  bool perPixelAll_ = false;  // DrawUnseen's `perPixel`: every item drawn lit per pixel
  bool drewUnseen_ = false;   // since the last frame: the back buffer no longer holds its picture
};

}  // namespace platform
