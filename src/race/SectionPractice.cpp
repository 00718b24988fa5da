/*
 * Runs one section of the track over and over while the real ride is held in a snapshot. Begin
 * picks the section from the last checkpoint, takes the snapshot and starts a run; Update moves
 * the run from Ready to Timing, and Reached or Fell moves it to Over and schedules the next
 * StartRun. End stops that cycle and puts the snapshot back. The snapshot has to be taken before
 * anything is moved, and practising_ stays set until the ride is restored, because RideRecorder
 * stands still for as long as Running() returns the practice.
 */
#include "race/SectionPractice.h"

#include <charconv>
#include <cmath>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/NullSafe.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Palette.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/GhostRider.h"
#include "race/RaceTimeText.h"
#include "race/ReplayPlayer.h"
#include "race/RideRecorder.h"
#include "race/RideWatchdog.h"
#include "race/TimeManager.h"
#include "race/TimeTrialHud.h"
#include "race/TrackPath.h"
#include "rider/CyclistAnimController.h"

namespace cranked {

using platform::PreferenceStore;

namespace {
constexpr std::string_view kCheckpointName = "CheckPoint";  // + 1-based number, under the track's "Gates"

// The number k of a gate named "CheckPoint<k>", 0 for any other name.
int CheckpointNumber(std::string_view name) {
  // The whole rest of the name has to be a positive number: "CheckPoint12" gives 12, while
  // "CheckPoint", "CheckPoint0", "CheckPoint2b" and a number too large for an int all give 0.
  if (!name.starts_with(kCheckpointName)) return 0;
  name.remove_prefix(kCheckpointName.size());
  int k = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
  return error == std::errc{} && end == name.data() + name.size() && k > 0 ? k : 0;
}

std::string CheckpointName(int k) { return std::string(kCheckpointName) + std::to_string(k); }

BicycleStatus* StatusOf(const GameManager& gm) {
  return gm._currentCycle ? gm._currentCycle->gameObject().GetComponent<BicycleStatus>() : nullptr;
}

void SetResult(SectionPractice& p, std::string text, platform::Color color) {
  if (p.resultText) {
    p.resultText->text = std::move(text);
    p.resultText->color = color;
  }
  SetActive(p.result, true);
}
}  // namespace

SectionPractice* SectionPractice::Running() {
  SectionPractice* p = instance.get();
  return p && p->practising_ ? p : nullptr;
}

// Career levels count from 1 in the track name but from 0 in the key: "career:3" with section 2
// gives "sectionBestMs2.2". If the number cannot be read, from_chars leaves level at 1, so the key
// is that of the first level.
std::string SectionPractice::BestKey(std::string_view track, int section) {
  const std::string s = std::to_string(section);
  if (track == "stunt") return "megaSectionBestMs." + s;
  int level = 1;
  if (track.starts_with("career:")) {
    track.remove_prefix(7);
    std::from_chars(track.data(), track.data() + track.size(), level);
  }
  return "sectionBestMs" + std::to_string(level - 1) + "." + s;
}

std::int32_t SectionPractice::StoredBestMs(std::string_view track, int section) {
  // Anything but a positive whole number of milliseconds (another type, a hand-edited
  // value) counts as no best, so the next run replaces it.
  const std::int32_t ms = PreferenceStore::ReadInt(BestKey(track, section), -1);
  return ms > 0 ? ms : -1;
}

// A tie to the hundredth does not replace the stored run: 12341 ms against a best of 12344 ms is
// refused. Zero and negative times are refused too, since StoredBestMs would read them back as no
// best.
bool SectionPractice::KeepBest(std::string_view track, int section, std::int32_t ms) {
  if (ms <= 0) return false;
  const std::int32_t best = StoredBestMs(track, section);
  if (best > 0 && RaceTimeText::HundredthsOf(ms) >= RaceTimeText::HundredthsOf(best)) return false;
  PreferenceStore::WriteInt(BestKey(track, section), ms);
  PreferenceStore::Flush();  // a best run is kept whatever follows
  return true;
}

void SectionPractice::Awake() { instance = this; }

void SectionPractice::Start() {
  SetActive(hud, false);
  SetActive(result, false);
}

bool SectionPractice::CanBegin() const {
  const GameManager* gm = GameManager::instance.get();
  const TimeManager* clock = TimeManager::Instance.get();
  // Refusing while practising_ is set also protects the snapshot: a second Begin would overwrite
  // the paused ride with the state of a practice run.
  if (practising_ || !gm || !clock || !clock->_timeStart || gm->_isGameCompleted || !gm->_currentCycle)
    return false;
  if (const ReplayPlayer* replay = ReplayPlayer::instance.get(); replay && replay->open()) return false;
  if (gm->_currentCycle->wayPointSystem.recordingState == RecordingState::Playback) return false;
  const BicycleStatus* status = StatusOf(*gm);
  return status && !status->dislodged && status->onBike;
}

// Call only after CanBegin, which makes sure that the game manager exists. With three checkpoints
// and CheckPoint2 passed last, section_ is 2, sections_ is 4 and the run goes from CheckPoint2 to
// CheckPoint3; with CheckPoint3 passed last it goes on to the finish line. Returns false when the
// gates, the start or the end cannot be found.
bool SectionPractice::FindSection() {
  GameManager& gm = *GameManager::instance;
  const TrackPath* path = gameObject().world().FindObjectOfType<TrackPath>();
  const platform::Transform* gates = path ? path->transform().Find("Gates") : nullptr;
  if (!gates) return false;
  int checkpoints = 0;
  while (gates->Find(CheckpointName(checkpoints + 1))) ++checkpoints;
  // A last checkpoint whose name carries no number, or one beyond the unbroken count from 1, falls
  // back to section 0 and the spawn point.
  section_ = gm._LastCheckPoint ? CheckpointNumber(gm._LastCheckPoint->gameObject().name()) : 0;
  if (section_ > checkpoints) section_ = 0;
  sections_ = checkpoints + 1;
  start_ = section_ == 0 ? gm._CycleSpawnPoint.get() : gm._LastCheckPoint.get();
  platform::Transform* end = section_ < checkpoints ? gates->Find(CheckpointName(section_ + 1)) : nullptr;
  if (!end) end = gates->Find("FinishLine");
  if (!end) end = gates->Find("MegaFinishLine");
  end_ = end;
  return start_ && end_;
}

void SectionPractice::TakeSnapshot() {
  GameManager& gm = *GameManager::instance;
  const TimeManager& clock = *TimeManager::Instance;
  bodies_.clear();
  // The frame's body first: putting it back moves the wheels (its children) along, and
  // their own poses are put back after it.
  platform::Rigidbody* frame = gm._cycleRigid.get();
  const auto keep = [&](platform::Rigidbody& b) {
    bodies_.push_back({&b, b.position(), b.velocity(), b.angularVelocity(), b.rotation(), b.isKinematic()});
  };
  if (frame) keep(*frame);
  // Inactive children are included, so parts switched off at this moment are also put back.
  for (platform::Rigidbody* b :
       gm._currentCycle->gameObject().GetComponentsInChildren<platform::Rigidbody>(true))
    if (b != frame) keep(*b);
  raceTime_ = clock._totalTime;
  remainingTime_ = clock.RemainingTime;
  performStunt_ = gm._performStunt;
  bicycle_ = gm._currentCycle->SaveRideState();
  if (const BicycleStatus* status = StatusOf(gm)) stuntJump_ = status->stuntJump();
  if (const auto* rider =
          gm._currentCycle->gameObject().GetComponentInChildren<CyclistAnimController>(true)) {
    riderWait_ = rider->waitTime;
    riderLocalX_ = rider->prevLocalPosX;
    riderClip_ = rider->clipInfoCurrent;
    riderLastClip_ = rider->clipInfoLast;
  }
  if (const RideWatchdog* watchdog = gameObject().world().FindObjectOfType<RideWatchdog>())
    watchdog_ = watchdog->SaveCounts();
  platform::World& world = gameObject().world();
  random_ = world.random();
  gameTime_ = world.clock().time;
  fixedTime_ = world.clock().fixedTime;
}

void SectionPractice::PutBack() {
  GameManager* gm = GameManager::instance.get();
  // The practice may end just after a fall, so the thrown state is undone before the poses go
  // back. The ride itself was not in that state, as CanBegin requires a seated rider.
  Seat();
  for (const Body& b : bodies_) {
    if (!b.body) continue;
    // The transform and the physics body are both set, so the two agree at once. The kinematic
    // flag goes back before the velocities, which are then given to a body already in its saved
    // mode.
    b.body->transform().SetPositionAndRotation(b.position, b.rotation);
    b.body->SetPosition(b.position);
    b.body->SetRotation(b.rotation);
    b.body->SetKinematic(b.kinematic);
    b.body->SetVelocity(b.velocity);
    b.body->SetAngularVelocity(b.angularVelocity);
  }
  if (TimeManager* clock = TimeManager::Instance.get()) {
    clock->_totalTime = raceTime_;
    clock->RemainingTime = remainingTime_;
    clock->UpdateTime();
  }
  if (gm) gm->_performStunt = performStunt_;
  if (gm && gm->_currentCycle) {
    gm->_currentCycle->RestoreRideState(bicycle_);
    if (BicycleStatus* status = StatusOf(*gm)) status->SetStuntJump(stuntJump_);
    if (auto* rider = gm->_currentCycle->gameObject().GetComponentInChildren<CyclistAnimController>(true)) {
      rider->waitTime = riderWait_;
      rider->prevLocalPosX = riderLocalX_;
      rider->clipInfoCurrent = riderClip_;
      rider->clipInfoLast = riderLastClip_;
    }
  }
  platform::World& world = gameObject().world();
  // StartRun reported its moves to the watchdog, which cleared the counts and disarmed it; the
  // saved counts replace what that left.
  if (RideWatchdog* watchdog = world.FindObjectOfType<RideWatchdog>()) watchdog->RestoreCounts(watchdog_);
  // Numbers drawn during practice must not shift the sequence the ride goes on with.
  world.random() = random_;
  // The game clock as it stood when the ride was set aside (it does not run while a ride is
  // paused): the practice's game time is taken out and the fixed steps fall between the
  // same frames as before.
  world.clock().time = gameTime_;
  world.clock().fixedTime = fixedTime_;
}

void SectionPractice::Seat() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->_currentCycle) return;
  // As a respawn does: the status change takes the ragdoll away and gives the bicycle its
  // wheels back at the status's next update.
  if (BicycleStatus* status = StatusOf(*gm)) status->dislodged = false;
  if (auto* anim = gm->_currentCycle->gameObject().GetComponentInChildren<CyclistAnimController>(true))
    SetActive(anim->cyclist, true);
  gm->_isdidislodgedinWater = false;
  SetActive(gm->_WaterSplashParticle, false);
  if (GameUIManager* ui = GameUIManager::Instance.get()) SetActive(ui->ControlButtons, true);
}

bool SectionPractice::Begin() {
  // The order matters: FindSection uses the game manager without a check. A refusal here leaves
  // the ride untouched, as nothing has been set aside yet.
  if (!CanBegin() || !FindSection()) return false;
  track_ = RideRecorder::TrackId();
  TakeSnapshot();
  practising_ = true;
  // The section's end counts every time it is reached, even were it passed already.
  endWasActive_ = end_->gameObject().ActiveSelf();
  end_->gameObject().SetActive(true);
  bestMs_ = StoredBestMs(track_, section_);
  lastRunMs_ = -1;
  runsFinished_ = falls_ = 0;
  if (GhostRider* ghost = GhostRider::instance.get()) ghost->SetHeld(true);
  hidden_.clear();
  for (const auto& g : rideOnly) {
    // Only parts that are showing now are hidden and listed, so End does not reveal one that was
    // already off before the practice.
    if (!g || !g->ActiveSelf()) continue;
    g->SetActive(false);
    hidden_.push_back(g);
  }
  SetActive(hud, true);
  SetText(sectionText, "SECTION " + std::to_string(section_ + 1) + "/" + std::to_string(sections_));
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui && ui->pausePanel && ui->pausePanel->ActiveSelf()) ui->Resume();
  StartRun();
  return true;
}

void SectionPractice::End() {
  if (!practising_) return;
  // Has to come first: a NextRunCo still waiting would call StartRun after the ride was given back
  // and carry the bicycle to the section's start.
  StopAllRoutines();
  PutBack();
  if (end_) end_->gameObject().SetActive(endWasActive_);
  practising_ = false;
  state_ = State::Ready;
  if (GhostRider* ghost = GhostRider::instance.get()) ghost->SetHeld(false);
  for (const auto& g : hidden_) SetActive(g, true);
  hidden_.clear();
  SetActive(hud, false);
  // Paused again where the practice began: the player picks the ride up from the panel.
  GameUIManager* ui = GameUIManager::Instance.get();
  // A panel that is already open, as when the practice is ended from it, is left alone.
  if (ui && !(ui->pausePanel && ui->pausePanel->ActiveSelf())) ui->PauseBtn();
}

void SectionPractice::Toggle() {
  if (practising_)
    End();
  else
    Begin();
}

void SectionPractice::StartRun() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->_currentCycle) return;
  Seat();
  // Every body is stilled, wheels included, so no speed from the last run or fall is carried into
  // this one.
  for (platform::Rigidbody* b :
       gm->_currentCycle->gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
    b->SetVelocity(platform::Vector3(0.0f));
    b->SetAngularVelocity(platform::Vector3(0.0f));
  }
  if (start_) gm->_currentCycle->transform().SetPositionAndRotation(start_->position(), start_->rotation());
  gm->SetAngularvel();
  // Has to follow the move, because Moved reads the bicycle's present position to count from
  // there.
  if (RideWatchdog* watchdog = gameObject().world().FindObjectOfType<RideWatchdog>()) watchdog->Moved();
  Play(gm->RespawnSound);
  // Ready keeps the run's clock at zero until Update sees the rider set off, so waiting at the
  // start costs no time.
  state_ = State::Ready;
  runTime_ = 0.0f;
  SetActive(result, false);
  SetText(runText, RaceTimeText::Tenths(0.0f));
  ShowBest();
}

void SectionPractice::Restart() {
  if (!practising_) return;
  // Drops a next run that is still waiting; it would otherwise fire up to kNextRunDelay later and
  // break off the run started here.
  StopAllRoutines();
  StartRun();
}

void SectionPractice::Reached(const platform::Transform& zone) {
  // Once a run is over, further triggers are ignored until the next StartRun, so one run cannot
  // count twice or end in both a finish and a fall.
  if (!practising_ || state_ == State::Over || &zone != end_.get()) return;
  lastRunMs_ = RaceTimeText::Milliseconds(runTime_);
  // Kept before bestMs_ is overwritten, since the text shows the difference: a previous best of
  // 65000 ms and a run of 63800 ms give -1200 ms.
  const std::int32_t previous = bestMs_;
  const bool best = KeepBest(track_, section_, lastRunMs_);
  if (best) bestMs_ = lastRunMs_;
  ++runsFinished_;
  state_ = State::Over;
  // A first best has nothing to be compared with, so it is shown without a difference. A run that
  // was not kept shows its difference in the slower colour, ties to the hundredth included.
  if (best && previous < 0)
    SetResult(*this, "NEW BEST", platform::palette::kFaster);
  else if (best)
    SetResult(*this, "NEW BEST  " + TimeTrialHud::SignedTime(lastRunMs_ - previous),
              platform::palette::kFaster);
  else if (previous >= 0)
    SetResult(*this, TimeTrialHud::SignedTime(lastRunMs_ - previous), platform::palette::kSlower);
  if (GameManager* gm = GameManager::instance.get()) Play(gm->_CheckPoint);
  SetText(runText, RaceTimeText::HundredthsMs(lastRunMs_));
  ShowBest();
  StartRoutine(NextRunCo());
}

// A fall leaves lastRunMs_ and the best alone and does not add to runsFinished_. It counts even
// before the run's clock has started.
void SectionPractice::Fell() {
  if (!practising_ || state_ == State::Over) return;
  ++falls_;
  state_ = State::Over;
  SetResult(*this, "FALL  -  AGAIN", platform::palette::kSlower);
  StartRoutine(NextRunCo());
}

platform::Routine SectionPractice::NextRunCo() {
  // Nothing is checked after the wait, so End and Restart have to stop this routine themselves.
  co_await platform::Seconds{kNextRunDelay};
  StartRun();
}

void SectionPractice::ShowBest() {
  SetText(bestText, bestMs_ < 0 ? std::string("NO BEST YET") : "BEST " + RaceTimeText::HundredthsMs(bestMs_));
}

void SectionPractice::Update() {
  // Runs outside practice as well, because the pause panel's button has to follow whether a
  // practice can begin.
  if (pauseButton) pauseButton->interactable = practising_ || CanBegin();
  if (pauseButtonText) {
    const char* want = practising_ ? "END PRACTICE" : "PRACTISE SECTION";
    if (pauseButtonText->text != want) pauseButtonText->text = want;
  }
  if (!practising_) return;
  if (state_ == State::Ready) {
    const GameManager* gm = GameManager::instance.get();
    const BicycleController* bike = gm ? gm->_currentCycle.get() : nullptr;
    platform::Vector3 v = gm && gm->_cycleRigid ? gm->_cycleRigid->velocity() : platform::Vector3(0.0f);
    // Vertical speed is left out, so a bicycle settling onto the ground does not start the clock:
    // a velocity of (0.2, -1.5, 0.1) counts as about 0.22 m/s, below kStartSpeed.
    v.y = 0.0f;
    if ((bike && bike->rawCustomAccelerationAxis > 0.0f) || glm::length(v) > kStartSpeed)
      state_ = State::Timing;
  }
  // A separate test rather than an else, so the frame in which the rider sets off is already
  // timed.
  if (state_ == State::Timing) {
    runTime_ += platform::Time::deltaTime();
    if (runText) runText->text = RaceTimeText::Tenths(runTime_);
  }
}

}  // namespace cranked
