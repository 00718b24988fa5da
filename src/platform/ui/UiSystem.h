#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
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
// The interface size (100 to 200%, or automatic from the display's DPI) enlarges the widgets
// on top of that fit. The canvas is built of containers (a canvas root, and any widget
// stretched over the whole of a container) holding groups (every other widget directly
// under a container, with everything under it). Each group grows about its anchor point, so
// widgets anchored to a corner stay in it and a centred panel stays centred; all groups of
// one container grow by the same factor, the largest up to the asked size at which none of
// their labels, controls and panels that were clear at 100% of each other and of the others
// on screen overlaps them, and none that was on screen leaves it. Containers drawn later are
// fitted first (what is on top keeps its room); the others stand where they are at 100%
// until fitted. What lies beneath a modal's shade (a container that takes the pointer over
// the whole screen) does not hold back what is drawn on it; what a later canvas root draws
// over every shade (the ad banner) holds back what lies beneath on every layer, so a panel
// keeps its size when a dialogue opens over it. So a panel that cannot grow as asked grows as
// far as it still fits.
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
  // Reference pixels per window pixel's inverse: window = reference x scale (the fit to the
  // window; groups scale by their container's interface factor on top).
  float scale() const;

  // The player's interface size: a percentage from kMinSize to kMaxSize, or kAutomatic to
  // follow the display (96 DPI is 100%; no display, 100%). Other values are clamped.
  static constexpr int kAutomatic = 0;
  static constexpr int kMinSize = 100;
  static constexpr int kMaxSize = 200;
  void SetInterfaceSize(int percent);
  int interfaceSize() const { return interfaceSize_; }
  // The factor asked for (1 to 2): the chosen size, or the display's.
  float interfaceScale() const;
  // The automatic size from the first display's DPI (1 to 2; 1 without a video display).
  static float DisplayScale();
  // The factor the groups of this container grew by in the last layout (1 when unknown); a
  // canvas root that is not stretched over the canvas is the container of itself.
  float ContainerScale(const GameObject* container) const;
  // The canvas in reference pixels (at least 1920x1080).
  Vector2 canvasSize() const;

  // A widget's rectangle, reference pixels (y up) and window pixels (y down). Computed on
  // demand, so it is right even before the first frame; includes pop/pulse scaling and the
  // interface size.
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
    // The interface factor the widget's group grew by: its text, corners and lines grow by it.
    float grow = 1.0f;
  };
  // Lays out the whole canvas now; the result stays valid until the hierarchy changes.
  const std::vector<Node>& Layout();

 private:
  // Lays `object` out into `out` against `parent` (local units mapped by x -> k x + t).
  // `measure`: no pop scaling or turns (a steady measure of where widgets sit);
  // `container`: the object's children are groups laid out by LayoutChildren.
  void LayoutTree(GameObject& object, const UiRect& parent, float k, Vector2 t, float grow,
                  const UiTurn& turn, std::vector<Node>& out, bool measure, bool container);
  // Works out the factor of a container (laid out against `parent`) and of the containers
  // in it, those drawn later first; or, with no container, of a root that is a group of its
  // own on the canvas.
  void FitTree(GameObject* container, GameObject* root, const UiRect& parent);
  // The children of a container (rectangle `rect`, mapped by k, t), its groups grown by its
  // factor; nullptr with one root: a root placed on the canvas as a group of its own.
  void LayoutChildren(GameObject* container, GameObject* root, const UiRect& rect, float k, Vector2 t,
                      const UiTurn& turn, std::vector<Node>& out);
  // A group grown by `s` about its anchor point in `parent`.
  void LayoutGroup(GameObject& group, const UiRect& parent, float s, float k, Vector2 t, const UiTurn& turn,
                   std::vector<Node>& out, bool measure);
  // Every label, control and panel of the canvas at 100% into entries_, in drawing order;
  // `layer` counts the modal shades passed.
  void ReferenceTree(GameObject* container, GameObject* root, const UiRect& parent, int& layer);
  // The factor of the container `owner`, whose groups are groups_[begin, end): the largest
  // up to the asked one at which they keep clear and on screen.
  float FitFactor(const GameObject* owner, std::size_t begin, std::size_t end, const UiRect& parent);
  // The rectangles of the labels, controls and panels of groups_[begin, end) grown by `s`.
  void Measure(std::size_t begin, std::size_t end, const UiRect& parent, float s, std::vector<UiRect>& rects);
  void LayoutInto(std::vector<Node>& out);
  UiRect ComputeReference(const RectTransform& rect, const UiRect& parent) const;
  // Laid out at all: active, a widget, and not a touch control still waiting for a touch.
  bool Shown(const GameObject& object) const;
  // Not stretched over its whole parent, and shown.
  bool IsGroup(const GameObject& object) const;
  void UpdateShortcuts();
  void UpdateFocus(const std::vector<PointerEvent>& events);

  struct Capture {
    Ref<PointerTarget> target;
    Vector2 last{0.0f, 0.0f};  // reference pixels
  };

  World* world_;
  std::vector<Node> nodes_;
  std::vector<GameObject*> roots_;
  // The canvas roots of both scenes in creation order, before sorting, as of the World's
  // structure version canvasRootsVersion_: scanning every object of a big track each frame
  // cost more than the layout itself.
  std::vector<GameObject*> canvasRoots_;
  std::uint64_t canvasRootsVersion_ = ~std::uint64_t{0};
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
  int interfaceSize_ = kMinSize;
  // Per container of the last layout, the factor its groups grew by (a few: a list, which
  // keeps its room between frames).
  std::vector<std::pair<const GameObject*, float>> containerScale_;
  // The labels, controls and panels of the canvas: whose groups they are in (the container),
  // the layer (modal shades passed before them), where they are at 100% and where they are
  // now (at 100% until their container is fitted). `overShades`: in a canvas root drawn after
  // shades of earlier roots and under none of its own (the ad banner over two dialogues), so
  // it hides whatever lies beneath it on every lower layer too.
  struct Entry {
    const GameObject* owner;
    int layer;
    UiRect at1, now;
    bool overShades = false;
  };
  std::vector<Entry> entries_;
  std::vector<std::size_t> mine_;
  // Scratch of the fitting, kept between frames so a steady frame does not allocate.
  std::vector<Node> measured_;
  std::vector<UiRect> rectsS_;
  // A stack of the groups of the containers being laid out (indices stay valid as it grows).
  std::vector<GameObject*> groups_;
  // ReferenceRect's own layout, so it never disturbs a layout a caller is walking.
  std::vector<Node> lookup_;
};

}  // namespace platform
