#include "content/scenes/GarageThumbnails.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "menu/GarageItemBtn.h"
#include "menu/GarageTab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/render/CameraView.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Sprites.h"
#include "race/DriverController.h"

namespace cranked {

using platform::Bounds;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kFieldOfView = 30.0f;  // degrees, vertical

// Pictures made so far, by "bicycle:" or "rider:" and the item's name.
std::map<std::string, platform::SpriteRef>& Kept() {
  static std::map<std::string, platform::SpriteRef> kept;
  return kept;
}

std::string Key(bool rider, const WeaponData& item) {
  return (rider ? "rider:" : "bicycle:") + item.itemName;
}

// The box around every active mesh under `root` (empty: min above max).
Bounds BoundsOf(const GameObject& root) {
  Bounds b{Vector3(std::numeric_limits<float>::max()), Vector3(std::numeric_limits<float>::lowest())};
  for (platform::MeshRenderer* mesh : root.GetComponentsInChildren<platform::MeshRenderer>()) {
    if (!mesh->sharedMesh) continue;
    const Bounds m = mesh->worldBounds();
    b.min = glm::min(b.min, m.min);
    b.max = glm::max(b.max, m.max);
  }
  return b;
}

// A view along `toCamera` (from the box toward the camera) that fits the whole box into a
// kWidth x kHeight picture with a small margin.
platform::CameraView Framing(const Bounds& box, Vector3 toCamera) {
  const Vector3 dir = glm::normalize(toCamera);
  platform::CameraView view;
  view.fieldOfView = kFieldOfView;
  view.rotation = platform::LookRotation(-dir);
  const float tanV = std::tan(glm::radians(kFieldOfView) * 0.5f);
  const float tanH = tanV * static_cast<float>(GarageThumbnails::kWidth) / GarageThumbnails::kHeight;
  const Vector3 center = (box.min + box.max) * 0.5f;
  const platform::Quaternion toView = glm::conjugate(view.rotation);
  float distance = 0.0f;
  for (int k = 0; k < 8; ++k) {
    const Vector3 corner{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                         k & 4 ? box.max.z : box.min.z};
    const Vector3 v = toView * (corner - center);  // x right, y up, z away from the camera
    distance = std::max({distance, std::abs(v.x) / tanH - v.z, std::abs(v.y) / tanV - v.z});
  }
  view.position = center + dir * (distance * 1.08f + 0.05f);
  return view;
}

// Moves `view` (looking at `center`) so the drawn part of `rgba` (a kWidth x kHeight
// picture from it) would fill about nine tenths of the frame, centred. False when the
// picture is empty or already fills it.
bool Refine(platform::CameraView& view, Vector3 center, const std::vector<std::uint8_t>& rgba) {
  const int w = GarageThumbnails::kWidth, h = GarageThumbnails::kHeight;
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 8) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < x0) return false;
  const float zoom = 0.9f * std::min(static_cast<float>(w) / static_cast<float>(x1 - x0 + 1),
                                     static_cast<float>(h) / static_cast<float>(y1 - y0 + 1));
  if (zoom < 1.05f) return false;
  // Where the drawn part's middle lies, as fractions of the half-frame (x right, y up).
  const float mx = (static_cast<float>(x0 + x1 + 1) / w) - 1.0f;
  const float my = 1.0f - (static_cast<float>(y0 + y1 + 1) / h);
  const float distance = glm::length(view.position - center);
  const float tanV = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float tanH = tanV * static_cast<float>(w) / static_cast<float>(h);
  const Vector3 right = view.rotation * Vector3(1, 0, 0), up = view.rotation * Vector3(0, 1, 0);
  const Vector3 aim = center + right * (mx * tanH * distance) + up * (my * tanV * distance);
  view.position = aim - (view.rotation * Vector3(0, 0, 1)) * (distance / zoom);
  return true;
}

}  // namespace

bool GarageThumbnails::ApplyKept() {
  bool complete = true;
  for (auto [records, rider] : {std::pair{bicycles, false}, std::pair{riders, true}}) {
    if (records == nullptr) continue;
    for (WeaponData& item : records->_weapons) {
      auto it = Kept().find(Key(rider, item));
      if (it == Kept().end()) {
        complete = false;
        continue;
      }
      item._itemSprite = it->second;
    }
  }
  for (auto& tab : tabs)
    if (tab)
      for (auto& button : tab->_weaponBtns)
        if (button) button->UpdateUI();
  return complete;
}

void GarageThumbnails::Start() {
  if (ApplyKept()) return;
  platform::Renderer* renderer = platform::Renderer::Find(gameObject().world());
  if (renderer == nullptr || !renderer->attached()) return;  // headless: the icons stay
  StartRoutine(BakeCo());
}

platform::Routine GarageThumbnails::BakeCo() {
  struct Job {
    WeaponData* item;
    bool rider;
    platform::Ref<GameObject> model;
  };
  std::vector<Job> jobs;
  // The menu's first frame is drawn and takes input before the models are made.
  co_await platform::NextFrame{};
  // Far below the menu's floor, out of every camera's view and shadow, a few metres apart.
  Vector3 at{0, -300, 0};
  for (auto [records, rider] : {std::pair{bicycles, false}, std::pair{riders, true}}) {
    if (records == nullptr) continue;
    for (WeaponData& item : records->_weapons) {
      if (!item._model || Kept().count(Key(rider, item))) continue;
      GameObject& model = gameObject().world().Instantiate(item._model, at, platform::kIdentityRotation);
      jobs.push_back({&item, rider, &model});
      at.x += 6.0f;
    }
  }
  // The riders' rigs pose them on their bicycles over the next frames.
  for (int i = 0; i < 3; ++i) co_await platform::NextFrame{};
  co_await platform::EndOfFrame{};
  platform::Renderer* renderer = platform::Renderer::Find(gameObject().world());
  for (Job& job : jobs) {
    if (!job.model || renderer == nullptr) continue;
    Bounds box = BoundsOf(*job.model);
    Vector3 toCamera{1.0f, 0.3f, 0.35f};  // a bicycle from its right side, front to the right
    if (job.rider) {
      // Head and shoulders: the top of the rider's own box, seen from the front-right, with
      // the handlebar and the bicycle's front below.
      auto* driver = job.model->GetComponentInChildren<DriverController>();
      if (driver && driver->seatedRider) box = BoundsOf(*driver->seatedRider);
      box.min.y = box.max.y - (box.max.y - box.min.y) * 0.55f;
      toCamera = {0.75f, 0.2f, 1.0f};
    }
    if (!(box.min.x <= box.max.x)) continue;
    std::vector<std::uint8_t> rgba;
    platform::CameraView view = Framing(box, toCamera);
    if (!renderer->RenderObject(*job.model, view, kWidth, kHeight, rgba)) continue;
    // A bicycle's box reaches past the bicycle itself: a second picture, moved and closed in
    // on what the first one showed, fills the frame. A portrait is cut by the frame already.
    if (!job.rider && Refine(view, (box.min + box.max) * 0.5f, rgba))
      renderer->RenderObject(*job.model, view, kWidth, kHeight, rgba);
    Kept()[Key(job.rider, *job.item)] =
        platform::Sprites::Picture(Key(job.rider, *job.item), kWidth, kHeight, std::move(rgba));
  }
  for (Job& job : jobs)
    if (job.model) GameObject::Destroy(*job.model);
  ApplyKept();
}

}  // namespace cranked
