/*
 * Turns a recorded ride into a visible copy of its bicycle and rider and poses it for a given race
 * time. Build must succeed first: it makes the real templates under an inactive holder, copies
 * their meshes, maps the moving parts onto the copy and destroys the originals. After that ShowAt
 * finds the two samples around the time with Segment and lets GhostParts blend between them.
 * Segment and PoseAt are static and need no copy, only a cursor kept by the caller.
 */
#include "race/GhostModel.h"

#include <algorithm>
#include <unordered_map>

#include "bicycle/BicycleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "race/DriverController.h"
#include "race/GameManager.h"
#include "race/GhostRide.h"

namespace cranked {

using platform::GameObject;
using platform::Transform;

namespace {

constexpr platform::Color kGhostTint{0.62f, 0.86f, 1.0f, 1.0f};

using MaterialMap = std::unordered_map<const platform::Material*, std::shared_ptr<platform::Material>>;

// Copies the visible tree under `from` below `to`: same names and local placement, meshes
// drawn with copies of their materials (tinted pale blue and see-through below opacity 1),
// nothing else.
void CopyVisible(const Transform& from, Transform& to, MaterialMap& materials, float opacity) {
  for (Transform* child : from.children()) {
    // Only the object's own active flag is tested, because the source hangs under an inactive
    // holder and would count as hidden throughout if its parents were considered. A skipped object
    // takes its whole subtree with it.
    const GameObject& g = child->gameObject();
    // Hidden parts (the walking character, a lying stand) stay out of the copy.
    if (!g.ActiveSelf() || g.Name() == "Walker") continue;
    // The names must match the source exactly, since GhostParts finds each twin by its path of
    // names.
    GameObject& twin = GameObject::Create(std::string(g.Name()), &to);
    twin.transform().SetLocalPositionAndRotation(child->localPosition(), child->localRotation());
    twin.transform().SetLocalScale(child->localScale());
    if (const auto* mesh = g.GetComponent<platform::MeshRenderer>(); mesh && mesh->sharedMesh) {
      auto& r = twin.AddComponent<platform::MeshRenderer>();
      r.sharedMesh = mesh->sharedMesh;
      r.castShadows = false;
      r.receiveShadows = opacity >= 1.0f;
      for (const auto& m : mesh->materials) {
        if (!m) {
          r.materials.push_back(nullptr);
          continue;
        }
        // The map holds one copy per source material, so parts that shared a material still share
        // one, and SetOpacity has a single entry to change for them. A new entry starts null,
        // which marks it as not yet made.
        auto& made = materials[m.get()];
        if (!made) {
          made = std::make_shared<platform::Material>(*m);
          made->name = m->name + " copy";
          if (opacity < 1.0f) {
            made->color = platform::Color(platform::Lerp(m->color.r, kGhostTint.r, 0.55f),
                                          platform::Lerp(m->color.g, kGhostTint.g, 0.55f),
                                          platform::Lerp(m->color.b, kGhostTint.b, 0.55f), opacity);
          }
        }
        r.materials.push_back(made);
      }
    }
    CopyVisible(*child, twin.transform(), materials, opacity);
  }
}

}  // namespace

bool GhostModel::Build(const GhostRide& ride, const std::string& name, float opacity) {
  GameManager* gm = GameManager::instance.get();
  // A negative number turns into a huge index here, so the single upper bound check below refuses
  // it as well.
  const auto bike = static_cast<std::size_t>(ride.bicycle);
  if (!gm || bike >= gm->bicycles.size() || !gm->bicycles[bike]) {
    platform::Log::Warning("the recorded ride's bicycle " + std::to_string(ride.bicycle) +
                           " does not exist; it is not shown");
    return false;
  }
  platform::World& world = gm->gameObject().world();
  GameObject& holder = GameObject::Create(name + "Source");
  // The holder must be inactive before anything is instantiated below it, or the bicycle's and
  // rider's behaviours would wake in the scene.
  holder.SetActive(false);
  GameObject& source = world.Instantiate(gm->bicycles[bike], &holder.transform());
  GameObject* rider = nullptr;
  if (auto* driver = source.GetComponent<DriverController>()) {
    // A rider number outside the list leaves rider null, and the bicycle is then shown alone.
    const auto r = static_cast<std::size_t>(ride.rider);
    if (r < driver->DriversPrefab.size() && driver->DriversPrefab[r]) {
      Transform* seat = driver->_CyclistSpawn ? driver->_CyclistSpawn.get() : &source.transform();
      rider = &world.Instantiate(driver->DriversPrefab[r], seat);
    }
  }
  GameObject& copy = GameObject::Create(name);
  MaterialMap materials;
  CopyVisible(source.transform(), copy.transform(), materials, opacity);
  // This needs both trees: Of reads the parts from the source and In looks up their twins in the
  // copy. It therefore comes after CopyVisible and before the holder, with the source below it, is
  // destroyed.
  if (auto* bc = source.GetComponent<BicycleController>())
    parts_ = GhostParts::Of(*bc, rider).In(copy.transform());
  for (const auto& [from, to] : materials) materials_.push_back(to);
  GameObject::Destroy(holder);
  copy_ = &copy;
  opacity_ = opacity;
  return true;
}

bool GhostModel::Segment(const GhostRide& ride, float t, std::size_t& cursor, std::size_t& a, std::size_t& b,
                         float& blend) {
  const auto& s = ride.samples;
  if (s.size() < 2) return false;
  // The cursor is only a hint. It is searched anew when it lies at or beyond the last sample or
  // later than t; otherwise the loop below steps it forward, usually by little.
  if (cursor >= s.size() - 1 || s[cursor].time > t) {
    // Moved back (a replay stepping back, a new ride): search from the start.
    const auto it = std::upper_bound(s.begin(), s.end(), t,
                                     [](float v, const GhostRide::Sample& x) { return v < x.time; });
    cursor = it == s.begin() ? 0 : static_cast<std::size_t>(it - s.begin()) - 1;
  }
  while (cursor + 1 < s.size() - 1 && s[cursor + 1].time <= t) ++cursor;
  // With samples at 0, 0.1, 0.2 and 0.3 s and t = 0.25, the cursor stops at 2, the pair is 2 and 3
  // and the blend is 0.5.
  a = cursor;
  // The search can leave the cursor on the last sample when t is past the end; b then equals a
  // instead of running off the list.
  b = std::min(cursor + 1, s.size() - 1);
  const float span = s[b].time - s[a].time;
  // Samples at practically the same time would divide by zero, so the later one is taken. The
  // clamp holds the first pose before the recording begins and the last one after it ends.
  blend = span > 1e-6f ? std::clamp((t - s[a].time) / span, 0.0f, 1.0f) : 1.0f;
  // A cut (a respawn) is not blended across: the copy holds, then appears at the new place.
  if (s[b].state & GhostRide::kCut) blend = t >= s[b].time ? 1.0f : 0.0f;
  return true;
}

bool GhostModel::PoseAt(const GhostRide& ride, float t, std::size_t& cursor, platform::Vector3& position,
                        platform::Quaternion& rotation) {
  std::size_t a = 0, b = 0;
  float blend = 0.0f;
  if (!Segment(ride, t, cursor, a, b, blend)) return false;
  const auto& sa = ride.samples[a];
  const auto& sb = ride.samples[b];
  position = platform::Lerp(platform::Vector3(sa.position[0], sa.position[1], sa.position[2]),
                            platform::Vector3(sb.position[0], sb.position[1], sb.position[2]), blend);
  rotation =
      platform::Nlerp(GhostRide::UnpackRotation(sa.rotation), GhostRide::UnpackRotation(sb.rotation), blend);
  return true;
}

void GhostModel::Hide() {
  if (copy_ && copy_->ActiveSelf()) copy_->SetActive(false);
}

void GhostModel::ShowAt(const GhostRide& ride, float t, float until) {
  if (!copy_) return;
  std::size_t a = 0, b = 0;
  float blend = 0.0f;
  // The time limit is tested first, so past the end the copy disappears instead of freezing in its
  // last pose.
  if (t > (until < 0.0f ? ride.totalTime : until) || !Segment(ride, t, cursor_, a, b, blend)) {
    Hide();
    return;
  }
  if (!copy_->ActiveSelf()) copy_->SetActive(true);
  const auto& sa = ride.samples[a];
  const auto& sb = ride.samples[b];
  parts_.Apply(sa, sb, blend);
  if (parts_.riderModel) {
    // Flags cannot be blended, so the nearer sample decides whether the rider is seen; a fallen or
    // dismounted rider is hidden while the bicycle stays.
    const auto& near = blend < 0.5f ? sa : sb;
    const bool seated = !(near.state & (GhostRide::kFallen | GhostRide::kOffBike));
    if (parts_.riderModel->ActiveSelf() != seated) parts_.riderModel->SetActive(seated);
  }
}

void GhostModel::SetOpacity(float opacity) {
  // The opacity from Build is the ceiling: a copy built at 0.5 and asked for 0.8 stays at 0.5. The
  // materials are the copy's own, so the real bicycles keep their look.
  opacity = std::min(opacity, opacity_);
  for (auto& m : materials_) m->color.a = opacity;
}

}  // namespace cranked
