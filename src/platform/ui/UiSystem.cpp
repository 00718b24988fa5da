#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShowOnTouch.h"
#include "platform/ui/SpriteAnimator.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiPainter.h"

namespace platform {
namespace {

// The enabled pointer target on this object or its nearest ancestor that has one.
PointerTarget* HandlerFor(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    std::vector<PointerTarget*> targets;
    t->gameObject().GetComponents(targets);
    for (PointerTarget* p : targets) {
      if (p->isActiveAndEnabled() && p->raycastTarget) return p;
    }
  }
  return nullptr;
}

bool BlocksPointer(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    if (auto* p = dynamic_cast<const PointerTarget*>(c.get()); p && p->raycastTarget) return true;
    if (auto* p = dynamic_cast<const Panel*>(c.get()); p && p->raycastTarget) return true;
    if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->raycastTarget) return true;
  }
  return false;
}

// The pop or pulse scale an object shows now (1 when none).
float VisualScale(const GameObject& object) {
  float s = 1.0f;
  if (auto* t = object.GetComponent<Tween>(); t && t->isActiveAndEnabled()) s *= t->currentScale();
  if (auto* a = object.GetComponent<SpriteAnimator>(); a && a->isActiveAndEnabled()) s *= a->currentScale();
  if (auto* b = object.GetComponent<Button>(); b && b->isActiveAndEnabled()) s *= b->currentScale();
  return s;
}

// A container: stretched over the whole of its parent (its own margins aside).
bool FullStretch(const RectTransform& rt) {
  return rt.anchorMin.x == 0.0f && rt.anchorMin.y == 0.0f && rt.anchorMax.x == 1.0f && rt.anchorMax.y == 1.0f;
}

// The point of `parent` a widget's pivot is anchored to (before its anchored position).
Vector2 AnchorPoint(const RectTransform& rt, const UiRect& parent) {
  const Vector2 amin = parent.min + parent.size() * rt.anchorMin;
  const Vector2 amax = parent.min + parent.size() * rt.anchorMax;
  return amin + (amax - amin) * rt.pivot;
}

// Half a reference pixel: widgets that only touch are clear of each other.
constexpr float kTouch = 0.5f;
bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x - kTouch && b.min.x < a.max.x - kTouch && a.min.y < b.max.y - kTouch &&
         b.min.y < a.max.y - kTouch;
}
// Reference pixels a grown widget keeps from the screen's edges and from widgets it was clear
// of by as much at 100%: grown boxes do not run to the edge or butt against each other.
constexpr float kMargin = 20.0f;
UiRect Grown(const UiRect& r, float by) { return {r.min - Vector2{by, by}, r.max + Vector2{by, by}}; }
// How far apart two rectangles are (negative where they overlap).
float Gap(const UiRect& a, const UiRect& b) {
  return std::max(std::max(b.min.x - a.max.x, a.min.x - b.max.x),
                  std::max(b.min.y - a.max.y, a.min.y - b.max.y));
}
// Whether two widgets at `a1`, `b1` at 100% crowd each other at `a`, `b`: those clear by the
// margin keep it, those closer come no closer; those overlapping at 100% may.
bool Crowds(const UiRect& a1, const UiRect& b1, const UiRect& a, const UiRect& b) {
  const float was = Gap(a1, b1);
  return !Overlaps(a1, b1) && Gap(a, b) < std::min(was, kMargin) - 0.01f;
}
bool Inside(const UiRect& r, const UiRect& bounds) {
  return r.min.x >= bounds.min.x - kTouch && r.min.y >= bounds.min.y - kTouch &&
         r.max.x <= bounds.max.x + kTouch && r.max.y <= bounds.max.y + kTouch;
}

// Whether growing a group keeps a widget clear of others and on screen: labels with text,
// controls and panels do; pictures may be overlapped and cut by the screen's edge.
bool Keeps(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    if (auto* l = dynamic_cast<const Label*>(c.get()); l && !l->text.empty() && l->color.a > 0.0f)
      return true;
    if (auto* p = dynamic_cast<const PointerTarget*>(c.get()); p && p->raycastTarget) return true;
    if (dynamic_cast<const Panel*>(c.get())) return true;
  }
  return false;
}

bool IsCanvasRoot(const GameObject& object) {
  if (!object.GetComponent<RectTransform>()) return false;
  const Transform* parent = object.transform().parent();
  return parent == nullptr || parent->gameObject().GetComponent<RectTransform>() == nullptr;
}

}  // namespace

UiTurn UiTurn::About(Vector2 pivot, float degrees) {
  // Window y grows downward, so a counter-clockwise turn on screen is a clockwise one in
  // these coordinates.
  const float r = degrees * kPi / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  UiTurn t;
  t.a = cs;
  t.b = -sn;
  t.c = sn;
  t.d = cs;
  t.tx = pivot.x - (cs * pivot.x + sn * pivot.y);
  t.ty = pivot.y - (-sn * pivot.x + cs * pivot.y);
  return t;
}

UiSystem::UiSystem(World& world) : world_(&world) {
  InputSystem::Of(world).SetPointerSink(this);
  nodes_.reserve(256);
  roots_.reserve(64);
  routing_.reserve(32);
  deferredUps_.reserve(8);
  blocks_.reserve(256);
  navigator_ = std::make_unique<FocusNavigator>(*this);
  overlayId_ = RenderRegistry::Of(world).AddOverlay(
      kOverlayOrder, [this](ImDrawList& list, int width, int height) { Draw(list, width, height); });
}

UiSystem::~UiSystem() {
  if (auto* input = world_->GetSystem<InputSystem>()) input->SetPointerSink(nullptr);
  if (auto* registry = world_->GetSystem<RenderRegistry>()) registry->RemoveOverlay(overlayId_);
}

UiSystem& UiSystem::Of(World& world) {
  if (auto* s = world.GetSystem<UiSystem>()) return *s;
  InputSystem::Of(world);  // first, so its input step runs before anything of the UI
  return world.AddSystem<UiSystem>(world);
}

Vector2 UiSystem::windowSize() const { return InputSystem::Of(*world_).windowSize(); }

float UiSystem::scale() const {
  const Vector2 w = windowSize();
  return std::min(w.x / kReferenceWidth, w.y / kReferenceHeight);
}

Vector2 UiSystem::canvasSize() const { return windowSize() / scale(); }

void UiSystem::SetInterfaceSize(int percent) {
  interfaceSize_ = percent == kAutomatic ? kAutomatic : std::clamp(percent, kMinSize, kMaxSize);
}

float UiSystem::interfaceScale() const {
  return interfaceSize_ == kAutomatic ? DisplayScale() : static_cast<float>(interfaceSize_) / 100.0f;
}

float UiSystem::DisplayScale() {
  // Asked once a display is up (the DPI of a monitor does not change under a running game).
  static float known = 0.0f;
  if (known > 0.0f) return known;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetNumVideoDisplays() < 1) return 1.0f;
  float diagonal = 0.0f, horizontal = 0.0f, vertical = 0.0f;
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || !(horizontal > 0.0f)) {
    known = 1.0f;  // the driver cannot tell: the reference size
    Log::Info("the display does not tell its DPI: automatic interface size 100%");
  } else {
    known = std::clamp(horizontal / 96.0f, 1.0f, 2.0f);
    Log::Info("display at " + std::to_string(static_cast<int>(std::lround(horizontal))) +
              " DPI: automatic interface size " +
              std::to_string(static_cast<int>(std::lround(known * 100.0f))) + "%");
  }
  return known;
}

float UiSystem::ContainerScale(const GameObject* container) const {
  for (const auto& [c, s] : containerScale_)
    if (c == container) return s;
  return 1.0f;
}

Vector2 UiSystem::WindowToReference(Vector2 p) const {
  const float k = scale();
  return {p.x / k, (windowSize().y - p.y) / k};
}

Vector2 UiSystem::ReferenceToWindow(Vector2 p) const {
  const float k = scale();
  return {p.x * k, windowSize().y - p.y * k};
}

bool UiSystem::Shown(const GameObject& object) const {
  if (!object.ActiveInHierarchy() || object.destroyRequested()) return false;
  // A plain object under a widget ends that branch of the canvas.
  if (!object.GetComponent<RectTransform>()) return false;
  // Touch controls not yet wanted: neither drawn nor hit (their shortcuts still work).
  const auto* gate = object.GetComponent<ShowOnTouch>();
  return !gate || gate->always || InputSystem::Of(*world_).touched();
}

bool UiSystem::IsGroup(const GameObject& object) const {
  const auto* rt = object.GetComponent<RectTransform>();
  return rt && !FullStretch(*rt) && Shown(object);
}

UiRect UiSystem::ComputeReference(const RectTransform& rt, const UiRect& parent) const {
  const Vector2 psize = parent.size();
  const Vector2 amin = parent.min + psize * rt.anchorMin;
  const Vector2 amax = parent.min + psize * rt.anchorMax;
  const Vector2 size = (amax - amin) + rt.sizeDelta;
  const Vector2 pivotPoint = amin + (amax - amin) * rt.pivot + rt.anchoredPosition;
  UiRect r;
  r.min = pivotPoint - size * rt.pivot;
  r.max = r.min + size;
  return r;
}

UiRect UiSystem::ReferenceRect(const RectTransform& rect) const {
  if (interfaceScale() > 1.0f) {
    // Grown groups depend on their neighbours: lay the whole canvas out (into a list of its
    // own, so a caller walking the last layout keeps it).
    auto& self = const_cast<UiSystem&>(*this);
    self.LayoutInto(self.lookup_);
    for (const Node& n : lookup_)
      if (n.rect == &rect) return n.reference;
  }
  // Collect the chain up to the canvas, then lay it out top-down with the visual scales.
  // Widget trees are shallow; a fixed chain keeps this free of allocations.
  std::array<const RectTransform*, 64> chainStore{};
  std::size_t depth = 0;
  for (const Transform* t = &rect.transform(); t && depth < chainStore.size(); t = t->parent()) {
    const auto* r = t->gameObject().GetComponent<RectTransform>();
    if (!r) break;
    chainStore[depth++] = r;
  }
  const std::span<const RectTransform* const> chain(chainStore.data(), depth);
  UiRect parent{{0.0f, 0.0f}, canvasSize()};
  float k = 1.0f;
  Vector2 offset{0.0f, 0.0f};
  UiRect visual = parent;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const UiRect r = ComputeReference(**it, parent);
    const float s = VisualScale((*it)->gameObject());
    offset = k * (1.0f - s) * r.center() + offset;
    k *= s;
    visual = {r.min * k + offset, r.max * k + offset};
    parent = r;
  }
  return visual;
}

UiRect UiSystem::WindowRect(const RectTransform& rect) const {
  const UiRect r = ReferenceRect(rect);
  const Vector2 a = ReferenceToWindow(r.min), b = ReferenceToWindow(r.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

void UiSystem::LayoutTree(GameObject& object, const UiRect& parent, float k, Vector2 t, float grow,
                          const UiTurn& turn, std::vector<Node>& out, bool measure, bool container) {
  if (!Shown(object)) return;
  auto* rt = object.GetComponent<RectTransform>();
  const UiRect r = ComputeReference(*rt, parent);
  const float s = measure ? 1.0f : VisualScale(object);
  const Vector2 t2 = k * (1.0f - s) * r.center() + t;
  const float k2 = k * s;
  Node node;
  node.object = &object;
  node.rect = rt;
  node.reference = {r.min * k2 + t2, r.max * k2 + t2};
  const Vector2 a = ReferenceToWindow(node.reference.min), b = ReferenceToWindow(node.reference.max);
  node.window = {{a.x, b.y}, {b.x, a.y}};
  node.turn = turn;
  node.grow = grow;
  const Transform& tr = object.transform();
  // Nearly every widget is unturned: its exact identity rotation needs no angles worked out.
  const Quaternion q = tr.localRotation();
  const bool unturned = q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
  if (const float degrees = measure || unturned ? 0.0f : eul(q).z;
      std::abs(DeltaAngle(0.0f, degrees)) > 1e-4f) {
    const Vector2 pivot = ReferenceToWindow(node.reference.min + node.reference.size() * rt->pivot);
    node.turn = turn.After(UiTurn::About(pivot, degrees));
  }
  out.push_back(node);
  const UiTurn childTurn = node.turn;
  if (container) {
    LayoutChildren(&object, nullptr, r, k2, t2, childTurn, out);
    return;
  }
  for (std::size_t i = 0; i < tr.childCount(); ++i)
    LayoutTree(tr.GetChild(i)->gameObject(), r, k2, t2, grow, childTurn, out, measure, false);
}

void UiSystem::LayoutGroup(GameObject& group, const UiRect& parent, float s, float k, Vector2 t,
                           const UiTurn& turn, std::vector<Node>& out, bool measure) {
  const auto* rt = group.GetComponent<RectTransform>();
  if (!rt) return;
  // About the anchor point a: x -> a + s (x - a), laid out against the parent as it is
  // before that map (so a stretched side still spans the parent once grown).
  if (rt->keepsSize) s = 1.0f;
  const Vector2 a = AnchorPoint(*rt, parent);
  const UiRect local{a + (parent.min - a) / s, a + (parent.max - a) / s};
  LayoutTree(group, local, k * s, k * (1.0f - s) * a + t, s, turn, out, measure, false);
}

void UiSystem::Measure(std::size_t begin, std::size_t end, const UiRect& parent, float s,
                       std::vector<UiRect>& rects) {
  rects.clear();
  for (std::size_t g = begin; g < end; ++g) {
    measured_.clear();
    LayoutGroup(*groups_[g], parent, s, 1.0f, {0.0f, 0.0f}, UiTurn{}, measured_, true);
    for (const Node& n : measured_) {
      if (!Keeps(*n.object)) continue;
      rects.push_back(n.reference);
    }
  }
}

void UiSystem::ReferenceTree(GameObject* container, GameObject* root, const UiRect& parent, int& layer) {
  const auto add = [&](GameObject& group, const UiRect& rect, const GameObject* owner) {
    measured_.clear();
    LayoutGroup(group, rect, 1.0f, 1.0f, {0.0f, 0.0f}, UiTurn{}, measured_, true);
    for (const Node& n : measured_)
      if (Keeps(*n.object)) entries_.push_back({owner, layer, n.reference, n.reference, false});
  };
  if (root) {
    if (Shown(*root)) add(*root, parent, root);
    return;
  }
  if (!Shown(*container)) return;
  const UiRect rect = ComputeReference(*container->GetComponent<RectTransform>(), parent);
  // A container that takes the pointer over the whole screen (a modal's shade) covers what
  // was drawn before it: what is drawn on it need keep clear only of what is on it too.
  if (BlocksPointer(*container)) ++layer;
  const Transform& tr = container->transform();
  for (std::size_t i = 0; i < tr.childCount(); ++i) {
    GameObject& g = tr.GetChild(i)->gameObject();
    if (IsGroup(g)) {
      add(g, rect, container);
    } else if (const auto* rt = g.GetComponent<RectTransform>(); rt && FullStretch(*rt)) {
      ReferenceTree(&g, nullptr, rect, layer);
    }
  }
}

float UiSystem::FitFactor(const GameObject* owner, std::size_t begin, std::size_t end, const UiRect& parent) {
  const float asked = interfaceScale();
  if (asked <= 1.0f || begin == end) return 1.0f;
  mine_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == owner) mine_.push_back(i);
  if (mine_.empty()) return asked;
  const UiRect screen{{0.0f, 0.0f}, canvasSize()};
  const UiRect inner = Grown(screen, -kMargin);
  const std::size_t n = mine_.size();
  const auto fits = [&](float s) {
    Measure(begin, end, parent, s, rectsS_);
    if (rectsS_.size() != n) return false;
    for (std::size_t a = 0; a < n; ++a) {
      const Entry& e = entries_[mine_[a]];
      if (Inside(e.at1, inner) ? !Inside(rectsS_[a], inner)
                               : Inside(e.at1, screen) && !Inside(rectsS_[a], screen))
        return false;
      for (std::size_t b = a + 1; b < n; ++b) {
        if (Crowds(e.at1, entries_[mine_[b]].at1, rectsS_[a], rectsS_[b])) return false;
      }
      // The others on the same layer, and those drawn over every shade beneath them (a banner
      // over a dialogue over a dialogue): as fitted already, or where they are at 100% still.
      for (const Entry& o : entries_) {
        if (o.owner == owner || (o.layer != e.layer && !(o.overShades && o.layer > e.layer))) continue;
        if (Crowds(e.at1, o.at1, rectsS_[a], o.now)) return false;
      }
    }
    return true;
  };
  if (fits(asked)) return asked;
  // Fitting is monotone for the usual layouts; the search only ever keeps a factor that fits
  // (to within a pixel of the largest at the reference height).
  float lo = 1.0f, hi = asked;
  for (int step = 0; step < 10; ++step) {
    const float mid = 0.5f * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

void UiSystem::FitTree(GameObject* container, GameObject* root, const UiRect& parent) {
  // This container's groups, pushed onto the stack (indices stay valid as inner containers
  // push theirs).
  const std::size_t begin = groups_.size();
  UiRect rect = parent;
  if (root) {
    groups_.push_back(root);
  } else {
    if (!Shown(*container)) return;
    rect = ComputeReference(*container->GetComponent<RectTransform>(), parent);
    const Transform& tr = container->transform();
    for (std::size_t i = 0; i < tr.childCount(); ++i)
      if (GameObject& g = tr.GetChild(i)->gameObject(); IsGroup(g)) groups_.push_back(&g);
    // What is drawn later is fitted first: it is on top.
    for (std::size_t i = tr.childCount(); i-- > 0;) {
      GameObject& g = tr.GetChild(i)->gameObject();
      if (const auto* rt = g.GetComponent<RectTransform>(); rt && FullStretch(*rt))
        FitTree(&g, nullptr, rect);
    }
  }
  const std::size_t end = groups_.size();
  const GameObject* owner = container ? container : root;
  const float s = FitFactor(owner, begin, end, rect);
  containerScale_.emplace_back(owner, s);
  // Where this container's widgets now are, for those fitted after it.
  Measure(begin, end, rect, s, rectsS_);
  std::size_t a = 0;
  for (Entry& e : entries_)
    if (e.owner == owner && a < rectsS_.size()) e.now = rectsS_[a++];
  groups_.resize(begin);
}

void UiSystem::LayoutChildren(GameObject* container, GameObject* root, const UiRect& rect, float k, Vector2 t,
                              const UiTurn& turn, std::vector<Node>& out) {
  if (root) {
    LayoutGroup(*root, rect, ContainerScale(root), k, t, turn, out, false);
    return;
  }
  const float s = ContainerScale(container);
  const Transform& tr = container->transform();
  for (std::size_t i = 0; i < tr.childCount(); ++i) {
    GameObject& g = tr.GetChild(i)->gameObject();
    if (IsGroup(g)) {
      LayoutGroup(g, rect, s, k, t, turn, out, false);
    } else {
      LayoutTree(g, rect, k, t, 1.0f, turn, out, false, true);
    }
  }
}

const std::vector<UiSystem::Node>& UiSystem::Layout() {
  LayoutInto(nodes_);
  blocksFresh_ = false;
  return nodes_;
}

void UiSystem::LayoutInto(std::vector<Node>& out) {
  out.clear();
  groups_.clear();
  if (canvasRootsVersion_ != world_->structureVersion()) {
    canvasRoots_.clear();
    for (Scene* scene : {&world_->activeScene(), &world_->persistentScene()}) {
      for (const auto& o : scene->objects()) {
        if (o->destroyRequested() || !IsCanvasRoot(*o) || !o->ActiveInHierarchy()) continue;
        canvasRoots_.push_back(o.get());
      }
    }
    canvasRootsVersion_ = world_->structureVersion();
  }
  roots_.assign(canvasRoots_.begin(), canvasRoots_.end());
  // A stable insertion sort: few roots, mostly in order already, and unlike stable_sort it
  // needs no scratch buffer (a steady frame allocates nothing).
  auto order = [](GameObject* g) { return g->GetComponent<RectTransform>()->sortingOrder; };
  for (std::size_t i = 1; i < roots_.size(); ++i) {
    GameObject* g = roots_[i];
    const int o = order(g);
    std::size_t j = i;
    for (; j > 0 && order(roots_[j - 1]) > o; --j) roots_[j] = roots_[j - 1];
    roots_[j] = g;
  }
  const UiRect canvas{{0.0f, 0.0f}, canvasSize()};
  // First each container's factor, topmost first (what is drawn over others keeps its room),
  // then the layout in drawing order.
  containerScale_.clear();
  if (interfaceScale() > 1.0f) {
    // Every label, control and panel where it is at 100%, with its layer.
    entries_.clear();
    int layer = 0;
    for (GameObject* root : roots_) {
      const std::size_t first = entries_.size();
      const int rootLayer = layer;
      if (FullStretch(*root->GetComponent<RectTransform>())) {
        ReferenceTree(root, nullptr, canvas, layer);
      } else {
        ReferenceTree(nullptr, root, canvas, layer);
      }
      // What no shade of its own root covers is drawn over the shades of the roots before it.
      for (std::size_t i = first; i < entries_.size(); ++i)
        entries_[i].overShades = rootLayer > 0 && entries_[i].layer == rootLayer;
    }
    for (std::size_t i = roots_.size(); i-- > 0;) {
      GameObject* root = roots_[i];
      if (FullStretch(*root->GetComponent<RectTransform>())) {
        FitTree(root, nullptr, canvas);
      } else {
        FitTree(nullptr, root, canvas);
      }
    }
  }
  for (GameObject* root : roots_) {
    if (FullStretch(*root->GetComponent<RectTransform>())) {
      LayoutTree(*root, canvas, 1.0f, {0.0f, 0.0f}, 1.0f, UiTurn{}, out, false, true);
    } else {
      LayoutChildren(nullptr, root, canvas, 1.0f, {0.0f, 0.0f}, UiTurn{}, out);
    }
  }
}

PointerTarget* UiSystem::HitTest(Vector2 windowPoint) {
  Layout();
  const Vector2 p = WindowToReference(windowPoint);
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (!it->reference.Contains(p) || !BlocksPointer(*it->object)) continue;
    return HandlerFor(*it->object);
  }
  return nullptr;
}

PointerTarget* UiSystem::Reach(Vector2 windowPoint) {
  if (!blocksFresh_) {
    blocks_.clear();
    for (const Node& n : nodes_) blocks_.push_back(BlocksPointer(*n.object) ? 1 : 0);
    blocksFresh_ = true;
  }
  const Vector2 p = WindowToReference(windowPoint);
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (!blocks_[i] || !nodes_[i].reference.Contains(p)) continue;
    if (nodes_[i].object->destroyRequested() || !nodes_[i].object->ActiveInHierarchy()) continue;
    return HandlerFor(*nodes_[i].object);
  }
  return nullptr;
}

void UiSystem::SetFocus(InputField* field) {
  InputField* old = focus_.get();
  if (old == field) return;
  focus_ = field;
  if (old) old->EndEdit();
  InputSystem::Of(*world_).SetTextInputActive(field != nullptr);
}

void UiSystem::RoutePointers(const std::vector<PointerEvent>& events) {
  routing_.clear();
  routing_.insert(routing_.end(), deferredUps_.begin(), deferredUps_.end());
  deferredUps_.clear();
  routing_.insert(routing_.end(), events.begin(), events.end());
  for (std::size_t i = 0; i < routing_.size(); ++i) {
    const PointerEvent e = routing_[i];
    const Vector2 p = WindowToReference(e.position);
    if (e.kind == PointerEvent::Kind::Up) {
      bool pressedNow = false;
      for (std::size_t j = 0; j < i; ++j) {
        pressedNow |= routing_[j].kind == PointerEvent::Kind::Down && routing_[j].pointerId == e.pointerId;
      }
      if (pressedNow) {
        deferredUps_.push_back(e);
        continue;
      }
    }
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        PointerTarget* target = HitTest(e.position);
        if (focus_ && target != focus_.get()) SetFocus(nullptr);
        navigator_->PointerPressed(target);
        captures_[e.pointerId] = {target, p};
        if (target) target->PressBy({e.pointerId, p, {0.0f, 0.0f}});
        break;
      }
      case PointerEvent::Kind::Move: {
        auto it = captures_.find(e.pointerId);
        if (it == captures_.end()) break;
        PointerTarget* target = it->second.target.get();
        const Vector2 delta = p - it->second.last;
        it->second.last = p;
        if (target && target->isActiveAndEnabled()) target->DragBy({e.pointerId, p, delta});
        break;
      }
      case PointerEvent::Kind::Up: {
        auto it = captures_.find(e.pointerId);
        if (it == captures_.end()) break;
        Ref<PointerTarget> ref = it->second.target;
        const Vector2 delta = p - it->second.last;
        captures_.erase(it);
        PointerTarget* target = ref.get();
        if (!target || !target->isActiveAndEnabled()) break;
        const auto* rt = target->gameObject().GetComponent<RectTransform>();
        const bool inside = rt && ReferenceRect(*rt).Contains(p);
        target->ReleaseBy({e.pointerId, p, delta}, inside);
        break;
      }
    }
  }
  UpdateShortcuts();
  const bool editing = focus_.get() != nullptr;
  if (InputField* field = focus_.get()) {
    if (!field->isActiveAndEnabled()) {
      SetFocus(nullptr);
    } else {
      field->TakeTyping(InputSystem::Of(*world_));
    }
  }
  navigator_->Step(editing);
}

namespace {
bool ShortcutHeld(const InputSystem& input, const PointerTarget& target) {
  if (target.shortcutPad != GamepadButton::Count && input.GetPadButton(target.shortcutPad)) return true;
  if (!target.shortcutButton.empty() && input.GetButton(target.shortcutButton)) return true;
  if (target.shortcut != Key::None && input.GetKey(target.shortcut)) return true;
  if (target.shortcutAxis.empty() || target.shortcutAxisSign == 0) return false;
  const float v = input.GetAxisRaw(target.shortcutAxis);
  return target.shortcutAxisSign > 0 ? v > 0.0f : v < 0.0f;
}
}  // namespace

void UiSystem::UpdateShortcuts() {
  InputSystem& input = InputSystem::Of(*world_);
  // Let go of shortcut holds whose key is up or whose widget went away.
  for (std::size_t i = 0; i < shortcutHeld_.size();) {
    PointerTarget* target = shortcutHeld_[i].get();
    if (target && target->isActiveAndEnabled() && !keysCaptured_ && ShortcutHeld(input, *target)) {
      ++i;
      continue;
    }
    if (target && target->isActiveAndEnabled()) {
      const auto* rt = target->gameObject().GetComponent<RectTransform>();
      const Vector2 c = rt ? ReferenceRect(*rt).center() : Vector2{0.0f, 0.0f};
      target->ReleaseBy({PointerTarget::kShortcutPointer - static_cast<int>(target->shortcut), c, {}}, true);
    }
    shortcutHeld_.erase(shortcutHeld_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Press the widgets whose shortcut key is held.
  for (PointerTarget* target : targets_) {
    if (keysCaptured_) break;
    // Most widgets are on hidden panels: that is known without asking the input.
    if (!target->isActiveAndEnabled() || target->destroyRequested()) continue;
    if (!ShortcutHeld(input, *target)) continue;
    const bool already = std::any_of(shortcutHeld_.begin(), shortcutHeld_.end(),
                                     [&](const Ref<PointerTarget>& r) { return r.get() == target; });
    if (already) continue;
    const auto* rt = target->gameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    shortcutHeld_.emplace_back(target);
    target->PressBy({PointerTarget::kShortcutPointer - static_cast<int>(target->shortcut),
                     ReferenceRect(*rt).center(),
                     {}});
  }
}

void UiSystem::Register(PointerTarget& target) {
  if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) targets_.push_back(&target);
}

void UiSystem::Unregister(PointerTarget& target) {
  auto it = std::find(targets_.begin(), targets_.end(), &target);
  if (it != targets_.end()) targets_.erase(it);
}

void UiSystem::Draw(ImDrawList& list, int width, int height) {
  InputSystem::Of(*world_).SetWindowSize(width, height);
  Layout();
  UiPainter painter(list, scale(), *world_);
  for (const Node& node : nodes_) painter.DrawNode(node);
  if (UiRect ring; navigator_->RingRect(ring)) painter.DrawFocusRing(ring);
}

}  // namespace platform
