#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"
#include "platform/input/PointerEvent.h"
#include "platform/math/Types.h"
#include "platform/ui/UiRect.h"

struct ImDrawList;

namespace platform {

class FocusNavigator;
class GameObject;
class InputField;
class PointerTarget;
class RectTransform;
class World;

// The canvas of one World: lays out every active RectTransform tree in the 1920x1080
// reference space, scaled to the window keeping aspect (the shorter side fits; the canvas
// grows along the longer one so corner anchors stay in the corners), routes the pointers to
// widgets and draws the widgets in hierarchy order.
//
// Order: the canvas roots of the active scene, then those of the surviving objects, stably
// sorted by RectTransform::sortingOrder; each tree depth first. Later widgets draw on top
// and are hit first. Only widgets active in the hierarchy are laid out, drawn or hit, so a
// headless run (virtual 1920x1080 window) lays out and hit-tests exactly as a windowed one.
class UiSystem : public WorldSystem, public PointerSink {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;
  // Where the canvas draws among the renderer's overlays; ad overlays use higher orders.
  static constexpr int kOverlayOrder = 0;

  explicit UiSystem(World& world);
  ~UiSystem() override;
  static UiSystem& Of(World& world);
  World& world() const { return *world_; }

  // The window the canvas maps to (pixels); follows the input system's window size.
  Vector2 windowSize() const;
  // Reference pixels per window pixel's inverse: window = reference x scale.
  float scale() const;
  // The canvas in reference pixels (at least 1920x1080).
  Vector2 canvasSize() const;

  // A widget's rectangle, reference pixels (y up) and window pixels (y down). Computed on
  // demand, so it is right even before the first frame; includes pop/pulse scaling.
  UiRect ReferenceRect(const RectTransform& rect) const;
  UiRect WindowRect(const RectTransform& rect) const;
  Vector2 WindowToReference(Vector2 windowPoint) const;
  Vector2 ReferenceToWindow(Vector2 referencePoint) const;

  // The pointer target a press at this window point reaches (nullptr if none or blocked).
  PointerTarget* HitTest(Vector2 windowPoint);
  // The same against the layout as it stands (no new layout: many points, one layout).
  PointerTarget* Reach(Vector2 windowPoint);

  // Draws every active widget into `list` for a window of w x h pixels (needs a current
  // ImGui context with a built font atlas). Also records the window size. The canvas
  // registers this as the renderer's overlay (kOverlayOrder), so windowed runs draw it
  // after the 3D view with nothing else to wire.
  void Draw(ImDrawList& list, int width, int height);

  void RoutePointers(const std::vector<PointerEvent>& events) override;

  // Pointer targets while enabled (they call these), for their keyboard shortcuts.
  void Register(PointerTarget& target);
  void Unregister(PointerTarget& target);

  // The text field that receives typing (one at a time); nullptr clears the focus.
  void SetFocus(InputField* field);
  InputField* focus() const { return focus_.get(); }
  // Keyboard and pad focus over the widgets (arrows, Tab, Enter, Escape; d-pad, A, B).
  FocusNavigator& navigator() { return *navigator_; }
  // A controls screen waits for the key or pad button to bind: while set, no shortcut is
  // pressed and the focus navigator leaves every key and button alone.
  void SetKeysCaptured(bool on) { keysCaptured_ = on; }
  bool keysCaptured() const { return keysCaptured_; }
  // The enabled pointer targets, in the order they were enabled.
  const std::vector<PointerTarget*>& targets() const { return targets_; }

  // One laid-out widget, in drawing order.
  struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    UiRect reference;  // y up
    UiRect window;     // y down, pixels
    // Where what the widget draws goes: `window` is laid out unturned, then mapped through
    // this (identity unless the widget or an ancestor is turned about z).
    UiTurn turn;
  };
  // Lays out the whole canvas now; the result stays valid until the hierarchy changes.
  const std::vector<Node>& Layout();

 private:
  void LayoutTree(GameObject& object, const UiRect& parent, float k, Vector2 t, const UiTurn& turn);
  UiRect ComputeReference(const RectTransform& rect, const UiRect& parent) const;
  void UpdateShortcuts();
  void UpdateFocus(const std::vector<PointerEvent>& events);

  struct Capture {
    Ref<PointerTarget> target;
    Vector2 last{0.0f, 0.0f};  // reference pixels
  };

  World* world_;
  std::vector<Node> nodes_;
  std::vector<GameObject*> roots_;
  std::map<int, Capture> captures_;
  // Lifts of pointers that went down in the same frame, delivered the next frame so every
  // press is seen held for at least one frame (a quick tap still hops).
  std::vector<PointerEvent> deferredUps_, routing_;
  std::vector<Ref<PointerTarget>> shortcutHeld_;
  std::vector<PointerTarget*> targets_;  // enabled ones, in the order they were enabled
  Ref<InputField> focus_;
  std::unique_ptr<FocusNavigator> navigator_;
  // Whether each laid-out node blocks the pointer, worked out once per layout for Reach.
  std::vector<char> blocks_;
  bool blocksFresh_ = false;
  bool keysCaptured_ = false;
  int overlayId_ = 0;
};

}  // namespace platform
