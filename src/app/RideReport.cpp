/*
 * Follows a ride frame by frame and turns its outcome into JSON fields. Loading a scene resets the
 * per-ride state; the end of each frame then updates falls, progress and the moment an end panel
 * appeared, and Fields combines these with what the race's managers hold when it is called.
 * Outside the gameplay scene the frame step does nothing and the fields are an empty object. The
 * managers are reached through static instances and tested for null, so an absent one yields a
 * default value.
 */
#include "app/RideReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "content/scenes/GameScenes.h"
#include "menu/LevelSelManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/CurrencyManager.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/GhostRider.h"
#include "race/MegaStuntModeHandler.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"
#include "race/TimeTrialHud.h"
#include "race/TrackPath.h"

namespace cranked {

namespace {
bool Shown(const platform::Ref<platform::GameObject>& g) { return g && g->ActiveInHierarchy(); }
// Rounds to three decimals. Adding 0.0 turns a negative zero into a plain one: -0.0004 rounds to
// -0.0 and would otherwise print with its sign.
double Milli(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0; }
std::int32_t Coins() {
  CurrencyManager* w = CurrencyManager::instance.get();
  return w ? w->GetCoins() : 0;
}
}  // namespace

// Creates the system on first use, so setting an option such as exitOnEnd through it before the
// first scene loads also registers it in time for that load.
RideReport& RideReport::Of(platform::World& world) {
  if (auto* r = world.GetSystem<RideReport>()) return *r;
  return world.AddSystem<RideReport>(world);
}

void RideReport::OnSceneLoaded(platform::Scene& scene) {
  inRide_ = scene.buildIndex() == kGameplayScene;
  wasThrown_ = false;
  path_ = {};
  progress_ = {};
  finish_ = 0.0f;
  falls_ = 0;
  endShownAt_ = -1.0f;
  // Taken once at the start of the ride, so that Fields can set it against the balance at the time
  // of the report.
  if (inRide_) coinsBefore = Coins();
}

void RideReport::EndFrame() {
  if (!inRide_) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->_currentCycle) return;
  if (auto* status = gm->_currentCycle->gameObject().GetComponent<BicycleStatus>()) {
    // Counts only the change from seated to thrown; a rider who stays dislodged for 50 frames adds
    // one fall, not 50.
    if (status->dislodged && !wasThrown_) ++falls_;
    wasThrown_ = status->dislodged;
  }
  // Progress along the centre line, looked at every frame: it advances only on the riding
  // surface and a little at a time, so riding off and wandering near a later part of the
  // track counts nothing.
  if (!path_) {
    path_ = world_.FindObjectOfType<TrackPath>();
    if (path_) progress_ = RideProgress(*path_);
  }
  if (TrackPath* path = path_.get()) {
    // Runs until a positive finish distance is known. The track's full length stands in when no
    // marker is a finish; with several, the last in the list wins.
    if (finish_ <= 0.0f) {
      finish_ = path->length();
      for (const auto& m : path->markers)
        if (m.kind == TrackPath::Marker::Kind::Finish) finish_ = m.distance;
    }
    progress_.Follow(gm->_currentCycle->transform().position());
  }
  GameUIManager* hud = GameUIManager::Instance.get();
  const bool ended =
      hud && (Shown(hud->LevelCompPanel) || Shown(hud->LevelFailedPanel) || Shown(hud->_megaModePanel));
  // Negative means no end panel seen yet. Only the first sighting is stored, so the two seconds
  // before quitting run on even if the panel is hidden again: shown at 40.0, the run ends on the
  // first frame at 42.0 or later.
  if (ended && endShownAt_ < 0.0f) endShownAt_ = platform::Time::time();
  if (exitOnEnd && endShownAt_ >= 0.0f && platform::Time::time() - endShownAt_ >= 2.0f) world_.RequestQuit();
}

nlohmann::json RideReport::Fields() const {
  nlohmann::json j = nlohmann::json::object();
  if (!inRide_) return j;
  GameManager* gm = GameManager::instance.get();
  GameUIManager* hud = GameUIManager::Instance.get();
  TimeManager* clock = TimeManager::Instance.get();
  const bool stunt = AppController::SelectedMode != 0;
  j["mode"] = stunt ? "stunt" : "career";
  j["level"] = stunt ? 0 : LevelSelManager::levelNumber;
  j["finished"] = gm && gm->_isGameCompleted;
  // The mega mode panel alone does not mean failure; it counts as one only while the game is not
  // marked completed.
  j["failed"] =
      hud && (Shown(hud->LevelFailedPanel) || (Shown(hud->_megaModePanel) && !(gm && gm->_isGameCompleted)));
  j["rideTime"] = clock ? std::round(static_cast<double>(clock->_totalTime) * 100.0) / 100.0 : 0.0;
  j["coinsBefore"] = coinsBefore;
  j["coinsAfter"] = Coins();
  j["respawnsLeft"] = gm ? gm->RespawnChances : 0;
  j["falls"] = falls_ + (gm ? gm->checkpointReturns : 0);
  j["checkpointReturns"] = gm ? gm->checkpointReturns : 0;  // of the falls, those sent back at once
  j["checkpoints"] = gm ? gm->checkpointsPassed : 0;
  // Later cases override earlier ones: distance over finish, capped at 100, then the HUD's own
  // figure for a stunt ride, then 100 for a completed game. A career ride at 250 of 400 gives
  // 62.5.
  float percent = finish_ > 0.0f ? std::min(100.0f, progress_.distance() / finish_ * 100.0f) : 0.0f;
  if (stunt && hud) percent = hud->_currentpercent;
  if (gm && gm->_isGameCompleted) percent = 100.0f;
  j["progressPercent"] = std::round(static_cast<double>(percent) * 10.0) / 10.0;
  // The time trial: whether the track's ghost rode along, its time, this ride's checkpoint
  // times (race clock, seconds).
  const auto centi = [](float t) { return std::round(static_cast<double>(t) * 100.0) / 100.0; };
  GhostRider* ghost = GhostRider::instance.get();
  RideRecorder* recorder = RideRecorder::instance.get();
  j["ghost"] = ghost && ghost->riding();
  const GhostRide* best = recorder ? recorder->best() : nullptr;
  j["ghostTime"] = best ? nlohmann::json(centi(best->totalTime)) : nlohmann::json(nullptr);
  nlohmann::json splits = nlohmann::json::array();
  if (recorder)
    for (float t : recorder->ride().splits) splits.push_back(centi(t));
  j["splits"] = splits;
  // The medal this ride won: "gold", "silver", "bronze" or "none".
  const Medals::Medal medal = TimeTrialHud::instance ? TimeTrialHud::instance->medalWon() : Medals::kNone;
  std::string name = medal == Medals::kNone ? "none" : Medals::Name(medal);
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  j["medal"] = name;
  if (gm && gm->_currentCycle) {
    const platform::Vector3 p = gm->_currentCycle->transform().position();
    j["position"] = {Milli(p.x), Milli(p.y), Milli(p.z)};
    const std::optional<float> depth = DepthBelowSurface();
    j["belowSurface"] = depth ? nlohmann::json(Milli(*depth)) : nlohmann::json(nullptr);
  }
  // Sixteen hex digits and the terminator. The hash goes out as text because many JSON readers
  // hold numbers as doubles, which lose exactness above 2^53.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(BodiesHash(world_)));
  j["stateHash"] = hash;
  return j;
}

// FNV-1a over the raw bytes of each body's pose and velocities. Any differing bit changes the
// input, even 0.0 against -0.0, and so does the order in which the bodies are found.
std::uint64_t RideReport::BodiesHash(const platform::World& world) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  for (const platform::Rigidbody* body : world.FindObjectsOfType<platform::Rigidbody>()) {
    const platform::Vector3 p = body->position(), v = body->velocity(), w = body->angularVelocity();
    const platform::Quaternion q = body->rotation();
    const float state[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, w.x, w.y, w.z};
    mix(state, sizeof state);
  }
  return h;
}

// Positive when the surface lies above the bicycle, negative when below; empty without a bicycle,
// a track or a matching hit.
std::optional<float> RideReport::DepthBelowSurface() const {
  GameManager* gm = GameManager::instance.get();
  TrackPath* path = path_ ? path_.get() : world_.FindObjectOfType<TrackPath>();
  if (!gm || !gm->_currentCycle || !path) return std::nullopt;
  // The track's own colliders (its surface runs and the ground around them) are the track
  // root's children. A ray from above the highest of them and of the bicycle finds every
  // layer over and under the bicycle; the nearest to it is the surface it rides or fell
  // through.
  const platform::Vector3 p = gm->_currentCycle->transform().position();
  float top = p.y;
  for (const TrackPath::Sample& s : path->samples) top = std::max(top, path->WorldPosition(s).y);
  const float from = top + 20.0f;
  std::vector<platform::RaycastHit> hits;
  platform::PhysicsWorld::Of(world_).RaycastAll({p.x, from, p.z}, {0.0f, -1.0f, 0.0f},
                                                platform::Physics::kInfinity, platform::Physics::kAllLayers,
                                                hits);
  std::optional<float> depth;
  for (const platform::RaycastHit& hit : hits) {
    const platform::Collider* c = hit.collider.get();
    // Skips colliders that belong to a rigidbody, such as moving bodies, and those not directly
    // under the track root.
    if (!c || c->attachedRigidbody() || c->gameObject().transform().parent() != &path->transform()) continue;
    const float d = hit.point.y - p.y;
    // Compares sizes but keeps the sign: with the bicycle at 2.0 and layers at 2.5 and 1.4, the
    // offsets are 0.5 and -0.6, and 0.5 is returned.
    if (!depth || std::abs(d) < std::abs(*depth)) depth = d;
  }
  return depth;
}

}  // namespace cranked
