#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

class GameObject;
class Window;
class World;
struct CameraView;

// Draws the World into its Window each frame (the Render hook), windowed runs only: a
// forward renderer with one directional sun and its shadow map (PCF), hemisphere ambient,
// distance fog into the sky's horizon colour and a sky gradient. Every active MeshRenderer
// is drawn from Camera::main() (through its CameraDirector); then an ImGui frame is started
// and the overlays (UI, ads) draw into its background list. The quality level's shadow-map
// size, MSAA and draw distance are applied at run time. A steady frame allocates nothing.
class Renderer final : public WorldSystem {
 public:
  struct Stats {
    int objectsDrawn = 0;   // renderers that passed culling
    int objectsCulled = 0;  // beyond the draw distance or outside the view
    int shadowCasters = 0;
    int drawCalls = 0;
  };

  explicit Renderer(World& world);
  ~Renderer() override;
  static Renderer* Find(World& world);

  // Creates the GL objects in the window's (current) context; false with a message when a
  // shader does not build. Detach frees them and must run before the context goes.
  bool Attach(Window& window, std::string& error);
  void Detach();
  bool attached() const { return window_ != nullptr; }

  void Render() override;
  // For a baseline: clears to the sky colour and draws nothing else.
  bool clearOnly = false;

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
  World* world_;
  Window* window_ = nullptr;
  std::unique_ptr<Gpu> gpu_;
  Stats stats_;
};

}  // namespace platform
