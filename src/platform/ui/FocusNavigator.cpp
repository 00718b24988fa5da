#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

constexpr std::size_t kHistory = 32;

// One of the four directions (x right, y up in reference terms), the stronger axis winning.
Vector2 Quantise(Vector2 d) {
  if (d.x == 0.0f && d.y == 0.0f) return {0.0f, 0.0f};
  if (std::abs(d.x) >= std::abs(d.y)) return {d.x > 0.0f ? 1.0f : -1.0f, 0.0f};
  return {0.0f, d.y > 0.0f ? 1.0f : -1.0f};
}

// Gap between [a0, a1] and [b0, b1] (0 when they overlap).
float Gap(float a0, float a1, float b0, float b1) { return std::max({0.0f, b0 - a1, a0 - b1}); }

}  // namespace

FocusNavigator::FocusNavigator(UiSystem& ui) : ui_(&ui) {
  candidates_.reserve(64);
  targetTypes_.reserve(64);
  candidateTargets_.reserve(64);
  history_.reserve(kHistory + 1);
}

void FocusNavigator::Collect() {
  candidates_.clear();
  const Vector2 window = ui_->windowSize();
  for (const UiSystem::Node& node : ui_->Layout()) {
    for (const auto& c : node.object->components()) {
      if (!TargetType(*c)) continue;
      auto* target = dynamic_cast<PointerTarget*>(c.get());
      if (!target || target->destroyRequested() || !target->AcceptsFocus()) continue;
      const Vector2 center = node.window.center();
      if (center.x < 0.0f || center.y < 0.0f || center.x > window.x || center.y > window.y) continue;
      if (ui_->Reach(center) != target) continue;
      candidates_.push_back({target, node.window});
    }
  }
}

bool FocusNavigator::TargetType(const Component& c) {
  const std::type_info* type = &typeid(c);
  for (const auto& [known, target] : targetTypes_)
    if (known == type) return target;
  const bool target = dynamic_cast<const PointerTarget*>(&c) != nullptr;
  targetTypes_.emplace_back(type, target);
  return target;
}

const std::vector<PointerTarget*>& FocusNavigator::Candidates() {
  Collect();
  candidateTargets_.clear();
  for (const Candidate& c : candidates_) candidateTargets_.push_back(c.target);
  return candidateTargets_;
}

const FocusNavigator::Candidate* FocusNavigator::Find(const PointerTarget* target) const {
  if (!target) return nullptr;
  for (const Candidate& c : candidates_) {
    if (c.target == target) return &c;
  }
  return nullptr;
}

void FocusNavigator::SetFocus(PointerTarget* target) {
  PointerTarget* old = focus_.get();
  if (old == target) return;
  if (old) {
    std::erase_if(history_, [&](const Ref<PointerTarget>& r) { return !r || r.get() == old; });
    history_.emplace_back(old);
    if (history_.size() > kHistory) history_.erase(history_.begin());
  }
  focus_ = target;
}

void FocusNavigator::Validate() {
  if (Find(focus_.get())) return;
  // Back to where the focus was before, if that can be reached again: a panel closed. The
  // foci since then were on that panel, so they go with it (and the lost focus is not kept):
  // the panel opened again starts afresh on its primary action.
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    PointerTarget* earlier = it->get();
    if (!earlier || !Find(earlier)) continue;
    history_.erase(std::next(it).base(), history_.end());
    focus_ = earlier;
    return;
  }
  const Candidate* pick = nullptr;
  for (const Candidate& c : candidates_) {
    const auto* b = dynamic_cast<const Button*>(c.target);
    if (b && b->primary) pick = &c;  // the topmost primary
  }
  if (!pick) {  // the first in reading order: top row first, then left to right
    for (const Candidate& c : candidates_) {
      if (!pick) {
        pick = &c;
        continue;
      }
      const float dy = c.rect.min.y - pick->rect.min.y;
      if (dy < -12.0f || (std::abs(dy) <= 12.0f && c.rect.min.x < pick->rect.min.x)) pick = &c;
    }
  }
  SetFocus(pick ? pick->target : nullptr);
}

void FocusNavigator::Move(Vector2 direction) {
  const Candidate* from = Find(focus_.get());
  if (!from) return;
  // Window y grows downward: "up" is toward smaller y.
  const Vector2 d{direction.x, -direction.y};
  const Vector2 c0 = from->rect.center();
  const Candidate* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  bool bestInLine = false;
  for (const Candidate& c : candidates_) {
    if (c.target == from->target) continue;
    const Vector2 c1 = c.rect.center();
    const float along = (c1.x - c0.x) * d.x + (c1.y - c0.y) * d.y;
    if (along <= 1.0f) continue;  // not that way
    float gapAlong, gapAcross, offAcross;
    if (d.x != 0.0f) {
      gapAlong = Gap(from->rect.min.x, from->rect.max.x, c.rect.min.x, c.rect.max.x);
      gapAcross = Gap(from->rect.min.y, from->rect.max.y, c.rect.min.y, c.rect.max.y);
      offAcross = std::abs(c1.y - c0.y);
    } else {
      gapAlong = Gap(from->rect.min.y, from->rect.max.y, c.rect.min.y, c.rect.max.y);
      gapAcross = Gap(from->rect.min.x, from->rect.max.x, c.rect.min.x, c.rect.max.x);
      offAcross = std::abs(c1.x - c0.x);
    }
    // What lies in line (overlapping across the way) comes first, the nearest first; else
    // the nearest by the gap between the rectangles, a side step counting one and a half.
    const bool inLine = gapAcross == 0.0f;
    const float score = (inLine ? gapAlong : std::hypot(gapAlong, gapAcross) + 1.5f * gapAcross) +
                        0.1f * offAcross + 0.01f * along;
    if (inLine > bestInLine || (inLine == bestInLine && score < bestScore)) {
      bestInLine = inLine;
      bestScore = score;
      best = &c;
    }
  }
  if (best) SetFocus(best->target);
}

void FocusNavigator::Tab(bool backwards) {
  if (candidates_.empty()) return;
  // Reading order: rows of roughly equal top edges, left to right within a row.
  auto before = [](const Candidate& a, const Candidate& b) {
    const float dy = a.rect.min.y - b.rect.min.y;
    if (std::abs(dy) > 12.0f) return dy < 0.0f;
    return a.rect.min.x < b.rect.min.x;
  };
  std::sort(candidates_.begin(), candidates_.end(), before);
  std::size_t i = 0;
  for (; i < candidates_.size() && candidates_[i].target != focus_.get(); ++i) {
  }
  const std::size_t n = candidates_.size();
  if (i == n) {
    SetFocus(candidates_.front().target);
    return;
  }
  SetFocus(candidates_[(backwards ? i + n - 1 : i + 1) % n].target);
}

bool FocusNavigator::TakesEscape(const PointerTarget& t) const {
  return t.shortcut == Key::Escape ||
         (!t.shortcutButton.empty() &&
          InputSystem::Of(ui_->world()).KeyHoldsButton(Key::Escape, t.shortcutButton));
}

bool FocusNavigator::EscapeShortcutReachable() {
  for (PointerTarget* t : ui_->targets()) {
    if (!TakesEscape(*t) || !t->isActiveAndEnabled()) continue;
    const auto* rt = t->gameObject().GetComponent<RectTransform>();
    if (rt && ui_->Reach(ui_->WindowRect(*rt).center()) == t) return true;
  }
  return false;
}

void FocusNavigator::Cancel(bool byKey) {
  // A widget of the screen that takes Escape itself (resume, pause) already has the key.
  if (byKey && EscapeShortcutReachable()) return;
  // The topmost reachable back button: of several, the one drawn last. Pad B also presses
  // a widget that Escape presses.
  const auto& nodes = ui_->Layout();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    auto* b = it->object->GetComponent<Button>();
    if (!b || !(b->cancel || (!byKey && TakesEscape(*b)))) continue;
    if (!b->interactable || !b->isActiveAndEnabled()) continue;
    if (ui_->Reach(it->window.center()) != b) continue;
    b->Click();
    return;
  }
}

void FocusNavigator::PointerPressed(PointerTarget* target) {
  ringVisible_ = false;
  pressSincePointer_ = false;
  if (target && target->AcceptsFocus()) SetFocus(target);
}

bool FocusNavigator::RingRect(UiRect& out) const {
  if (!shown_) return false;
  PointerTarget* f = focus_.get();
  if (!f || !f->isActiveAndEnabled()) return false;
  const auto* rt = f->gameObject().GetComponent<RectTransform>();
  if (!rt) return false;
  out = ui_->WindowRect(*rt);
  return true;
}

void FocusNavigator::Step(bool editing) {
  InputSystem& in = InputSystem::Of(ui_->world());
  Vector2 raw{0.0f, 0.0f};
  if (in.GetKey(Key::RightArrow)) raw.x += 1.0f;
  if (in.GetKey(Key::LeftArrow)) raw.x -= 1.0f;
  if (in.GetKey(Key::UpArrow)) raw.y += 1.0f;
  if (in.GetKey(Key::DownArrow)) raw.y -= 1.0f;
  raw += in.PadDirection();
  const Vector2 dir = Quantise(raw);
  const bool arrowDown = in.GetKeyDown(Key::RightArrow) || in.GetKeyDown(Key::LeftArrow) ||
                         in.GetKeyDown(Key::UpArrow) || in.GetKeyDown(Key::DownArrow);
  bool move = false;
  if (dir.x == 0.0f && dir.y == 0.0f) {
    heldFor_ = 0.0f;
  } else if (dir.x != heldDirection_.x || dir.y != heldDirection_.y || arrowDown) {
    move = true;
    heldFor_ = 0.0f;
    nextRepeat_ = kRepeatDelay;
  } else {
    heldFor_ += ui_->world().clock().unscaledDeltaTime;
    if (heldFor_ >= nextRepeat_) {
      move = true;
      nextRepeat_ += kRepeatInterval;
    }
  }
  heldDirection_ = dir;
  if (ui_->keysCaptured()) {
    // The press is the controls screen's to bind; a direction still held afterwards waits
    // for the repeat delay like a fresh hold.
    heldFor_ = 0.0f;
    nextRepeat_ = kRepeatDelay;
    return;
  }
  const bool tab = in.GetKeyDown(Key::Tab);
  const bool submitKey = in.GetKeyDown(Key::Return);
  const bool submitPad = in.GetPadButtonDown(GamepadButton::A);
  const bool cancelKey = in.GetKeyDown(Key::Escape);
  const bool cancelPad = in.GetPadButtonDown(GamepadButton::B);
  const bool any = move || tab || submitKey || submitPad || cancelKey || cancelPad;
  if (!ringVisible_ && !editing && (in.KeyWentDown() || in.PadButtonWentDown())) pressSincePointer_ = true;
  shown_ = false;
  if (!any && !ringVisible_ && !padTaken_) {
    if (!pressSincePointer_) return;  // idle: nothing to look at
    // Waiting for a screen that takes the focus (a ride's HUD has none): while no enabled widget
    // accepts it, laying the screen out would find nothing.
    const auto& targets = ui_->targets();
    if (std::none_of(targets.begin(), targets.end(),
                     [](const PointerTarget* t) { return t->AcceptsFocus(); }))
      return;
  }

  Collect();
  const bool active = !candidates_.empty();
  if (active != padTaken_) {
    in.SetPadTakenByMenu(GamepadButton::A, active);
    in.SetPadTakenByMenu(GamepadButton::B, active);
    padTaken_ = active;
  }
  if (!active) return;
  Validate();
  const bool wasVisible = ringVisible_;
  if (pressSincePointer_ && !editing) {
    ringVisible_ = true;
    pressSincePointer_ = false;
  }
  shown_ = ringVisible_;
  if (editing) {
    // The field has the keys; Escape (or pad B) confirms it as Return does.
    if (cancelKey || cancelPad) ui_->SetFocus(nullptr);
    return;
  }
  if (!any) return;
  ringVisible_ = true;
  shown_ = true;
  if (cancelKey || cancelPad) {
    Cancel(cancelKey);
  } else if (submitKey || submitPad) {
    if (PointerTarget* f = focus_.get()) f->Submit();
  } else if (move) {
    if (!wasVisible) return;  // the first press only shows where the focus is
    PointerTarget* f = focus_.get();
    if (dir.x != 0.0f && f && f->Nudge(dir.x > 0.0f ? 1 : -1)) return;
    Move(dir);
  } else if (tab) {
    if (!wasVisible) return;
    Tab(in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift));
  }
}

}  // namespace platform
