#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/core/GameObject.h"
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

Vector2 UiSystem::WindowToReference(Vector2 p) const {
  const float k = scale();
  return {p.x / k, (windowSize().y - p.y) / k};
}

Vector2 UiSystem::ReferenceToWindow(Vector2 p) const {
  const float k = scale();
  return {p.x * k, windowSize().y - p.y * k};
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

void UiSystem::LayoutTree(GameObject& object, const UiRect& parent, float k, Vector2 t, const UiTurn& turn) {
  if (!object.ActiveInHierarchy() || object.destroyRequested()) return;
  auto* rt = object.GetComponent<RectTransform>();
  if (!rt) return;  // a plain object under a widget ends that branch of the canvas
  // Touch controls not yet wanted: neither drawn nor hit (their shortcuts still work).
  if (const auto* gate = object.GetComponent<ShowOnTouch>();
      gate && !gate->always && !InputSystem::Of(*world_).touched())
    return;
  const UiRect r = ComputeReference(*rt, parent);
  const float s = VisualScale(object);
  const Vector2 t2 = k * (1.0f - s) * r.center() + t;
  const float k2 = k * s;
  Node node;
  node.object = &object;
  node.rect = rt;
  node.reference = {r.min * k2 + t2, r.max * k2 + t2};
  const Vector2 a = ReferenceToWindow(node.reference.min), b = ReferenceToWindow(node.reference.max);
  node.window = {{a.x, b.y}, {b.x, a.y}};
  node.turn = turn;
  const Transform& tr = object.transform();
  if (const float degrees = eul(tr.localRotation()).z; std::abs(DeltaAngle(0.0f, degrees)) > 1e-4f) {
    const Vector2 pivot = ReferenceToWindow(node.reference.min + node.reference.size() * rt->pivot);
    node.turn = turn.After(UiTurn::About(pivot, degrees));
  }
  nodes_.push_back(node);
  for (std::size_t i = 0; i < tr.childCount(); ++i)
    LayoutTree(tr.GetChild(i)->gameObject(), r, k2, t2, node.turn);
}

const std::vector<UiSystem::Node>& UiSystem::Layout() {
  nodes_.clear();
  roots_.clear();
  for (Scene* scene : {&world_->activeScene(), &world_->persistentScene()}) {
    for (const auto& o : scene->objects()) {
      if (o->destroyRequested() || !o->ActiveInHierarchy() || !IsCanvasRoot(*o)) continue;
      roots_.push_back(o.get());
    }
  }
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
  for (GameObject* root : roots_) LayoutTree(*root, canvas, 1.0f, {0.0f, 0.0f}, UiTurn{});
  blocksFresh_ = false;
  return nodes_;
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
    if (!ShortcutHeld(input, *target)) continue;
    if (!target->isActiveAndEnabled() || target->destroyRequested()) continue;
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
