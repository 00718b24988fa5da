#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/WorldSystem.h"

struct ImDrawList;

namespace platform {

class Camera;
class Environment;
class MeshRenderer;
class VirtualCamera;
class World;

// What a World has to show: every enabled, active camera, virtual camera, mesh renderer and
// environment, in the order they were enabled. Components add themselves in OnEnable and
// leave in OnDisable, so the renderer walks these lists without searching the scene.
// Exists headless too (Camera::main() and the camera director work without a window).
class RenderRegistry final : public WorldSystem {
 public:
  static RenderRegistry& Of(World& world);

  void Add(Camera& c) { Insert(cameras_, &c); }
  void Remove(Camera& c) { Erase(cameras_, &c); }
  void Add(MeshRenderer& r) { Insert(renderers_, &r); }
  void Remove(MeshRenderer& r) { Erase(renderers_, &r); }
  void Add(Environment& e) { Insert(environments_, &e); }
  void Remove(Environment& e) { Erase(environments_, &e); }
  // Returns the activation serial: later activations win ties of priority.
  std::uint64_t Add(VirtualCamera& v) {
    Insert(virtualCameras_, &v);
    return ++serial_;
  }
  void Remove(VirtualCamera& v) { Erase(virtualCameras_, &v); }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }
  const Environment* environment() const { return environments_.empty() ? nullptr : environments_.back(); }
  // 2D drawing over the 3D view (the UI, ad overlays), called every drawn frame in
  // ascending `order` (equal orders in the order added) with the window's size in window
  // units (pixels, except on high-DPI screens), the units of the draw list.
  // Registering is allowed headless; only a running Renderer calls them.
  using Overlay = std::function<void(ImDrawList&, int width, int height)>;
  struct OverlayEntry {
    int order;
    int id;
    Overlay draw;
  };
  int AddOverlay(int order, Overlay draw);  // returns an id for RemoveOverlay
  void RemoveOverlay(int id);
  const std::vector<OverlayEntry>& overlays() const { return overlays_; }
  // Solid fills an overlay drew over the whole of a rectangle this frame (window units, y
  // down), with their opacity: what shows of the scene beneath. The renderer clears them
  // before the overlays draw.
  struct Veil {
    float x0, y0, x1, y1;
    float opacity;
  };
  void AddVeil(const Veil& veil) { veils_.push_back(veil); }
  void ClearVeils() { veils_.clear(); }
  const std::vector<Veil>& veils() const { return veils_; }

  // Highest priority; of equals, the one activated last. nullptr when none is live.
  VirtualCamera* BestVirtualCamera() const;

 private:
  template <class T>
  static void Insert(std::vector<T*>& list, T* item) {
    for (T* x : list)
      if (x == item) return;
    list.push_back(item);
  }
  template <class T>
  static void Erase(std::vector<T*>& list, T* item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<VirtualCamera*> virtualCameras_;
  std::vector<Environment*> environments_;
  std::vector<OverlayEntry> overlays_;
  std::vector<Veil> veils_;
  std::uint64_t serial_ = 0;
  int nextOverlayId_ = 0;
};

}  // namespace platform
