#include "race/GhostRider.h"

#include <algorithm>
#include <unordered_map>

#include "bicycle/BicycleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "race/DriverController.h"
#include "race/GameManager.h"
#include "race/GhostLibrary.h"
#include "race/GhostRide.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"

namespace cranked {

using platform::GameObject;
using platform::Transform;

namespace {

constexpr platform::Color kGhostTint{0.62f, 0.86f, 1.0f, 1.0f};

using MaterialMap = std::unordered_map<const platform::Material*, std::shared_ptr<platform::Material>>;

// Copies the visible tree under `from` below `to`: same names and local placement, meshes
// drawn with translucent copies of their materials, nothing else.
void CopyVisible(const Transform& from, Transform& to, MaterialMap& materials) {
  for (Transform* child : from.children()) {
    const GameObject& g = child->gameObject();
    // Hidden parts (the walking character, a lying stand) stay out of the ghost.
    if (!g.ActiveSelf() || g.Name() == "Walker") continue;
    GameObject& twin = GameObject::Create(std::string(g.Name()), &to);
    twin.transform().SetLocalPositionAndRotation(child->localPosition(), child->localRotation());
    twin.transform().SetLocalScale(child->localScale());
    if (const auto* mesh = g.GetComponent<platform::MeshRenderer>(); mesh && mesh->sharedMesh) {
      auto& r = twin.AddComponent<platform::MeshRenderer>();
      r.sharedMesh = mesh->sharedMesh;
      r.castShadows = false;
      r.receiveShadows = false;
      for (const auto& m : mesh->materials) {
        if (!m) {
          r.materials.push_back(nullptr);
          continue;
        }
        auto& ghost = materials[m.get()];
        if (!ghost) {
          ghost = platform::Material::Create(platform::Color(platform::Lerp(m->color.r, kGhostTint.r, 0.55f),
                                                             platform::Lerp(m->color.g, kGhostTint.g, 0.55f),
                                                             platform::Lerp(m->color.b, kGhostTint.b, 0.55f),
                                                             GhostRider::kOpacity),
                                             m->name + " ghost");
          ghost->useVertexColors = m->useVertexColors;
          ghost->texture = m->texture;
          ghost->textureScale = m->textureScale;
          ghost->smoothness = m->smoothness;
        }
        r.materials.push_back(ghost);
      }
    }
    CopyVisible(*child, twin.transform(), materials);
  }
}

}  // namespace

bool GhostRider::SettingOn() { return platform::PreferenceStore::ReadInt(kSettingKey, 1) == 1; }
void GhostRider::SetSetting(bool on) {
  platform::PreferenceStore::WriteInt(kSettingKey, on ? 1 : 0);
  platform::PreferenceStore::Flush();
}

void GhostRider::Awake() { instance = this; }

void GhostRider::Build(const GhostRide& ghost) {
  GameManager* gm = GameManager::instance.get();
  platform::World& world = gameObject().world();
  const auto bike = static_cast<std::size_t>(ghost.bicycle);
  if (!gm || bike >= gm->bicycles.size() || !gm->bicycles[bike]) {
    platform::Log::Warning("the ghost's bicycle " + std::to_string(ghost.bicycle) + " does not exist; no ghost rides");
    return;
  }
  // The ghost's bicycle and rider are built under an inactive holder, so nothing of them
  // wakes (no body, collider, sound or rider logic), copied as meshes, and dropped.
  GameObject& holder = GameObject::Create("GhostSource");
  holder.SetActive(false);
  GameObject& source = world.Instantiate(gm->bicycles[bike], &holder.transform());
  GameObject* rider = nullptr;
  if (auto* driver = source.GetComponent<DriverController>()) {
    const auto r = static_cast<std::size_t>(ghost.rider);
    if (r < driver->DriversPrefab.size() && driver->DriversPrefab[r]) {
      Transform* seat = driver->_CyclistSpawn ? driver->_CyclistSpawn.get() : &source.transform();
      rider = &world.Instantiate(driver->DriversPrefab[r], seat);
    }
  }
  GameObject& copy = GameObject::Create("Ghost");
  MaterialMap materials;
  CopyVisible(source.transform(), copy.transform(), materials);
  if (auto* bc = source.GetComponent<BicycleController>()) parts_ = GhostParts::Of(*bc, rider).In(copy.transform());
  for (const auto& [from, to] : materials) materials_.emplace_back(to, 1.0f);
  GameObject::Destroy(holder);
  copy_ = &copy;
}

bool GhostRider::Segment(float t, std::size_t& a, std::size_t& b, float& blend) const {
  const auto& s = ghost_->samples;
  if (s.size() < 2) return false;
  if (cursor_ >= s.size() - 1 || s[cursor_].time > t) {
    // Jumped back (a replay, a restart of the clock): search from the start.
    const auto it = std::upper_bound(s.begin(), s.end(), t, [](float v, const GhostRide::Sample& x) { return v < x.time; });
    cursor_ = it == s.begin() ? 0 : static_cast<std::size_t>(it - s.begin()) - 1;
  }
  while (cursor_ + 1 < s.size() - 1 && s[cursor_ + 1].time <= t) ++cursor_;
  a = cursor_;
  b = std::min(cursor_ + 1, s.size() - 1);
  const float span = s[b].time - s[a].time;
  blend = span > 1e-6f ? std::clamp((t - s[a].time) / span, 0.0f, 1.0f) : 1.0f;
  // A cut (a respawn) is not blended across: the ghost holds, then appears at the new place.
  if (s[b].state & GhostRide::kCut) blend = t >= s[b].time ? 1.0f : 0.0f;
  return true;
}

bool GhostRider::PoseAt(float t, platform::Vector3& position, platform::Quaternion& rotation) const {
  if (!ghost_) return false;
  std::size_t a = 0, b = 0;
  float blend = 0.0f;
  if (!Segment(t, a, b, blend)) return false;
  const auto& sa = ghost_->samples[a];
  const auto& sb = ghost_->samples[b];
  position = platform::Lerp(platform::Vector3(sa.position[0], sa.position[1], sa.position[2]),
                            platform::Vector3(sb.position[0], sb.position[1], sb.position[2]), blend);
  rotation = platform::Nlerp(GhostRide::UnpackRotation(sa.rotation), GhostRide::UnpackRotation(sb.rotation), blend);
  return true;
}

void GhostRider::ShowAt(float t) {
  if (!copy_ || !ghost_) return;
  const bool gone = t > ghost_->totalTime;
  std::size_t a = 0, b = 0;
  float blend = 0.0f;
  if (gone || !Segment(t, a, b, blend)) {
    if (copy_->ActiveSelf()) copy_->SetActive(false);
    opacity_ = 0.0f;
    return;
  }
  if (!copy_->ActiveSelf()) copy_->SetActive(true);
  const auto& sa = ghost_->samples[a];
  const auto& sb = ghost_->samples[b];
  parts_.Apply(sa, sb, blend);
  if (parts_.riderModel) {
    const auto& near = blend < 0.5f ? sa : sb;
    const bool seated = !(near.state & (GhostRide::kFallen | GhostRide::kOffBike));
    if (parts_.riderModel->ActiveSelf() != seated) parts_.riderModel->SetActive(seated);
  }
  // Fades out as the camera closes in, so it never fills the view.
  float fade = 1.0f;
  if (platform::Camera* cam = platform::Camera::main()) {
    const float d = glm::length(cam->transform().position() - copy_->transform().position());
    fade = std::clamp((d - kFadeNear) / (kFadeFar - kFadeNear), 0.0f, 1.0f);
  }
  const float alpha = kOpacity * fade;
  if (alpha < 0.01f) {
    copy_->SetActive(false);
    opacity_ = 0.0f;
    return;
  }
  if (alpha != opacity_) {
    for (auto& [m, _] : materials_) m->color.a = alpha;
    opacity_ = alpha;
  }
}

void GhostRider::LateUpdate() {
  if (!built_) {
    RideRecorder* recorder = RideRecorder::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!recorder || !gm || !gm->_currentCycle) return;
    built_ = true;
    ghost_ = recorder->best();
    if (!ghost_ || GhostLibrary::Of(gameObject().world()).ghostsOff || !SettingOn()) {
      ghost_ = nullptr;
      return;
    }
    Build(*ghost_);
  }
  TimeManager* clock = TimeManager::Instance.get();
  ShowAt(clock ? clock->_totalTime : 0.0f);
}

}  // namespace cranked
