#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bicycle/BicycleController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Types.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "race/RideWatchdog.h"

namespace platform {
class Rigidbody;
class Transform;
}  // namespace platform

namespace cranked {

// Section practice, opened from the pause panel: the ride is set aside exactly as it stands
// and the rider rides one section again and again, from the last checkpoint passed (the
// start before any) to the next checkpoint (the finish after the last), each run timed
// against the best run of that section.
//
// What a practice run may and may not touch: it uses no respawn chance (a fall, the
// respawn control and the back-to-checkpoint control all start the section again at no
// cost), passes no checkpoint of the ride, pays nothing, finishes nothing and is not
// recorded (no ghost, no replay, no best time of the ride). The one thing it keeps is the
// section's best run, in keys of its own: "sectionBestMs" + career level index (0 for level
// 1) + "." + section, or "megaSectionBestMs." + section for the stunt track, in whole
// milliseconds, compared to the hundredth like the ride's best times. Section 0 runs from
// the start to checkpoint 1, section k from checkpoint k on.
//
// End() puts the ride back as it was paused: every body of the bicycle where it was with
// the velocity it had, the bicycle controller's integrated state (input smoothing, sprint,
// hop, wheelie, crank, stunt), the crash detection's and the rider controller's timers and
// flags, the watchdog's counts, the game clock with its fixed-step phase and the World's
// random numbers, the race clock, the respawn chances and the last checkpoint untouched,
// and the ride paused again so the player picks up from the pause panel.
class SectionPractice : public platform::Behaviour {
 public:
  static inline platform::Ref<SectionPractice> instance;
  // Scaled seconds from a fall or a run's end to the next run, while the result shows.
  static constexpr float kNextRunDelay = 1.5f;
  // A run's clock starts when the rider pedals or the bicycle moves faster than this (m/s).
  static constexpr float kStartSpeed = 0.3f;

  // Set by the scene. The pause panel's button ("PRACTISE SECTION", "END PRACTICE" while
  // practising) and its text; the practice line on the HUD (section, run time, best, the
  // last run's result) and its END PRACTICE button; parts of the ride's HUD (its clock)
  // that stand aside while practising.
  platform::Ref<platform::Button> pauseButton;
  platform::Ref<platform::Label> pauseButtonText;
  platform::Ref<platform::GameObject> hud, result;  // result: shown for a while after each run
  platform::Ref<platform::Label> sectionText, runText, bestText, resultText;
  std::vector<platform::Ref<platform::GameObject>> rideOnly;

  // The practice under way in this world, or null.
  static SectionPractice* Running();
  static std::string BestKey(std::string_view track, int section);  // track: "career:N" or "stunt"
  // The stored best run of a section in milliseconds; -1 when there is none.
  static std::int32_t StoredBestMs(std::string_view track, int section);
  // Keeps a run of `ms` as the section's best when there is none or it beats the stored one
  // to the hundredth (and makes it durable); true when kept.
  static bool KeepBest(std::string_view track, int section, std::int32_t ms);

  // The ride is under way with the rider on the bicycle: not in the intro or countdown,
  // not thrown or walking, not finished, no replay open.
  bool CanBegin() const;
  // Sets the ride aside and starts the first run; false when CanBegin() is not.
  bool Begin();
  // Ends the practice and gives the ride back as it was, paused.
  void End();
  // The pause panel's button: Begin() or End().
  void Toggle();

  // From the ride's triggers and controls while practising:
  // a zone of the track was reached (the run ends when it is the section's end);
  void Reached(const platform::Transform& zone);
  // the rider fell (thrown or in water): the run is over, the next starts shortly;
  void Fell();
  // the respawn or back-to-checkpoint control: the next run starts now.
  void Restart();

  bool practising() const { return practising_; }
  int section() const { return section_; }    // 0: from the start
  int sections() const { return sections_; }  // checkpoints + 1
  float runTime() const { return runTime_; }  // scaled seconds of the current run
  bool timing() const { return state_ == State::Timing; }
  int runsFinished() const { return runsFinished_; }
  int falls() const { return falls_; }
  std::int32_t bestMs() const { return bestMs_; }        // -1: none yet
  std::int32_t lastRunMs() const { return lastRunMs_; }  // -1: none yet
  const platform::Transform* sectionEnd() const { return end_.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  enum class State { Ready, Timing, Over };
  struct Body {
    platform::Ref<platform::Rigidbody> body;
    platform::Vector3 position, velocity, angularVelocity;
    platform::Quaternion rotation;
    bool kinematic;
  };

  bool FindSection();
  void TakeSnapshot();
  void PutBack();
  // Puts the rider on the bicycle at the section's start, standing still, for a new run.
  void StartRun();
  // The rider back in the saddle: the thrown state and its ragdoll undone, controls shown.
  void Seat();
  // The best run's line.
  void ShowBest();
  platform::Routine NextRunCo();

  bool practising_ = false;
  State state_ = State::Ready;
  std::string track_;
  int section_ = 0, sections_ = 1;
  platform::Ref<platform::Transform> start_, end_;
  bool endWasActive_ = true;
  float runTime_ = 0.0f;
  int runsFinished_ = 0, falls_ = 0;
  std::int32_t bestMs_ = -1, lastRunMs_ = -1;
  // The ride as it was paused.
  std::vector<Body> bodies_;
  BicycleController::RideState bicycle_;
  bool stuntJump_ = false;
  float riderWait_ = 0.0f, riderLocalX_ = 0.0f;
  std::string riderClip_, riderLastClip_;
  RideWatchdog::Counts watchdog_;
  platform::Random random_;
  double gameTime_ = 0.0, fixedTime_ = 0.0;
  float raceTime_ = 0.0f, remainingTime_ = 0.0f;
  bool performStunt_ = false;
  std::vector<platform::Ref<platform::GameObject>> hidden_;
};

}  // namespace cranked
