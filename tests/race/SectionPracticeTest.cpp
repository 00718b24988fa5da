#include "race/SectionPractice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RideScene.h"
#include "app/GameRun.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "bicycle/MobileButtonHandler.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiSystem.h"
#include "player/CurrencyManager.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::PreferenceStore;

TEST(SectionPractice, BestKeysAreOurOwnPerTrackAndSection) {
  struct Case {
    const char* track;
    int section;
    const char* key;
  };
  for (const Case c : {Case{"career:1", 0, "sectionBestMs0.0"}, Case{"career:1", 2, "sectionBestMs0.2"},
                       Case{"career:15", 1, "sectionBestMs14.1"}, Case{"stunt", 7, "megaSectionBestMs.7"}})
    EXPECT_EQ(SectionPractice::BestKey(c.track, c.section), c.key) << c.track << " " << c.section;
}

// A section's best changes only for a run faster to the hundredth; what is stored that is
// not a positive whole number of milliseconds counts as no best.
TEST(SectionPractice, TheBestRunIsReplacedOnlyByAFasterOne) {
  struct Case {
    const char* what;
    int stored;  // -1: no key; -2: a text under the key
    std::int32_t run;
    bool kept;
    std::int32_t after;  // -1: still no best
  };
  const Case cases[] = {
      {"first run", -1, 12345, true, 12345},
      {"faster", 12345, 12000, true, 12000},
      {"slower", 12345, 13000, false, 12345},
      {"equal", 12345, 12345, false, 12345},
      {"faster by under a hundredth", 12345, 12341, false, 12345},
      {"a hundredth faster", 12345, 12339, true, 12339},
      {"zero stored", 0, 9000, true, 9000},
      {"negative stored", -40, 9000, true, 9000},
      {"text stored", -2, 9000, true, 9000},
      {"a run of nothing", -1, 0, false, -1},
  };
  for (const Case& c : cases) {
    test::TestWorld world;
    const std::string key = SectionPractice::BestKey("career:3", 1);
    if (c.stored == -2)
      PreferenceStore::WriteString(key, "fast");
    else if (c.stored != -1)
      PreferenceStore::WriteInt(key, c.stored);
    EXPECT_EQ(SectionPractice::KeepBest("career:3", 1, c.run), c.kept) << c.what;
    EXPECT_EQ(SectionPractice::StoredBestMs("career:3", 1), c.after) << c.what;
    EXPECT_EQ(SectionPractice::StoredBestMs("career:3", 2), -1) << c.what << ": another section";
  }
}

// Everything of the ride that practice must leave as it was: the bodies of the bicycle,
// the race clock, the chances, the checkpoints, the recording.
struct RideState {
  std::vector<platform::Vector3> positions, velocities, spins;
  std::vector<platform::Quaternion> rotations;
  float clock = 0.0f;
  std::int32_t chances = 0, checkpoints = 0, returns = 0;
  const platform::Transform* lastCheckpoint = nullptr;
  std::size_t samples = 0, events = 0;

  static RideState Of(const GameManager& gm) {
    RideState s;
    for (platform::Rigidbody* b :
         gm._currentCycle->gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
      s.positions.push_back(b->position());
      s.rotations.push_back(b->rotation());
      s.velocities.push_back(b->velocity());
      s.spins.push_back(b->angularVelocity());
    }
    s.clock = TimeManager::Instance->_totalTime;
    s.chances = gm.RespawnChances;
    s.checkpoints = gm.checkpointsPassed;
    s.returns = gm.checkpointReturns;
    s.lastCheckpoint = gm._LastCheckPoint.get();
    s.samples = RideRecorder::instance->ride().samples.size();
    s.events = RideRecorder::instance->ride().events.size();
    return s;
  }
};

void ExpectSame(const RideState& a, const RideState& b) {
  ASSERT_EQ(a.positions.size(), b.positions.size());
  for (std::size_t i = 0; i < a.positions.size(); ++i) {
    SCOPED_TRACE("body " + std::to_string(i));
    EXPECT_LT(glm::length(a.positions[i] - b.positions[i]), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(a.rotations[i], b.rotations[i])), 1.0f - 1e-6f);
    EXPECT_LT(glm::length(a.velocities[i] - b.velocities[i]), 1e-4f);
    EXPECT_LT(glm::length(a.spins[i] - b.spins[i]), 1e-4f);
  }
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(a.chances, b.chances);
  EXPECT_EQ(a.checkpoints, b.checkpoints);
  EXPECT_EQ(a.returns, b.returns);
  EXPECT_EQ(a.lastCheckpoint, b.lastCheckpoint);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_EQ(a.events, b.events);
}

// The store's rows that are not section bests.
nlohmann::json RideKeys(platform::World& world) {
  nlohmann::json rows = nlohmann::json::parse(platform::PreferenceFile::Of(world).DumpJson());
  for (auto it = rows.begin(); it != rows.end();) {
    const std::string& key = it.key();
    if (key.starts_with("sectionBestMs") || key.starts_with("megaSectionBestMs"))
      it = rows.erase(it);
    else
      ++it;
  }
  return rows;
}

RunOptions AutopilotRide(const std::filesystem::path& dir) {
  RunOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.ride = "career:1";
  options.autopilot = true;
  return options;
}

// Level 1 ridden by the autopilot: past its checkpoint the player pauses and picks
// PRACTISE SECTION with the keys; the section runs from the checkpoint to the finish line
// again and again, with a fall, a respawn press and a back-to-checkpoint press among the
// runs; END PRACTICE (keys again) gives the ride back exactly as it was paused. Nothing of
// the ride's is stored meanwhile, the finish line of a practice run finishes nothing, and
// the ride then goes on to its own finish.
TEST(SectionPractice, PractiseFromThePausePanelAndGetTheRideBackAsItWas) {
  const test::TempDir tmp("practice");
  GameRun run(AutopilotRide(tmp.path()));
  platform::World& world = run.world();
  platform::InputSystem& input = platform::InputSystem::Of(world);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  };
  const auto tap = [&](platform::Key key) {
    input.SetKey(key, true);
    frames(1);
    input.SetKey(key, false);
    frames(1);
  };
  platform::FocusNavigator& focus = platform::UiSystem::Of(world).navigator();
  const auto focused = [&]() -> std::string {
    return focus.focus() ? focus.focus()->gameObject().name() : "";
  };
  // Down from RESUME to the practice button (the first arrow may only show the ring).
  const auto pickPractice = [&] {
    for (int i = 0; i < 3 && focused() != "PractiseSection"; ++i) tap(platform::Key::DownArrow);
    ASSERT_EQ(focused(), "PractiseSection");
    tap(platform::Key::Return);
  };

  // To the intro: no ride to set aside yet.
  for (int i = 0; i < 600 && !SectionPractice::instance; ++i) frames(1);
  ASSERT_TRUE(SectionPractice::instance);
  SectionPractice& practice = *SectionPractice::instance;
  EXPECT_FALSE(practice.CanBegin());
  EXPECT_FALSE(practice.Begin());
  GameManager& gm = *GameManager::instance;
  GameUIManager& hud = *GameUIManager::Instance;
  for (int i = 0; i < 60 * 90 && gm.checkpointsPassed < 1; ++i) frames(1);
  ASSERT_EQ(gm.checkpointsPassed, 1);
  frames(60);
  const std::int32_t coins = CurrencyManager::instance->GetCoins();

  tap(platform::Key::Escape);
  ASSERT_TRUE(Shown(hud.pausePanel));
  EXPECT_TRUE(practice.pauseButton->interactable);
  const RideState paused = RideState::Of(gm);
  const nlohmann::json keys = RideKeys(world);
  pickPractice();
  ASSERT_TRUE(practice.practising());
  EXPECT_FALSE(Shown(hud.pausePanel));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_EQ(practice.section(), 1);
  EXPECT_EQ(practice.sections(), 2);
  EXPECT_TRUE(Shown(practice.hud));
  EXPECT_EQ(practice.sectionText->text, "SECTION 2/2");
  EXPECT_EQ(practice.pauseButtonText->text, "END PRACTICE");
  const platform::Vector3 start = gm._LastCheckPoint->position();
  EXPECT_LT(glm::distance(gm._currentCycle->transform().position(), start), 0.5f);

  const auto until = [&](auto done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) frames(1);
    return done();
  };
  // Two runs to the finish line; the second is kept only if it was faster.
  ASSERT_TRUE(until([&] { return practice.runsFinished() == 1; }, 60.0f));
  const std::int32_t first = practice.lastRunMs();
  EXPECT_GT(first, 0);
  EXPECT_EQ(SectionPractice::StoredBestMs("career:1", 1), first);
  EXPECT_TRUE(Shown(practice.result));
  EXPECT_EQ(practice.resultText->text, "NEW BEST");
  ASSERT_TRUE(until([&] { return practice.timing(); }, 5.0f));
  EXPECT_LT(glm::distance(gm._currentCycle->transform().position(), start), 3.0f);
  ASSERT_TRUE(until([&] { return practice.runsFinished() == 2; }, 60.0f));
  const std::int32_t best = std::min(first, practice.lastRunMs());
  EXPECT_EQ(practice.bestMs(), best);
  EXPECT_EQ(SectionPractice::StoredBestMs("career:1", 1), best);
  EXPECT_FALSE(gm._isGameCompleted) << "a practice run's finish line finishes nothing";

  // A fall, the respawn control and the checkpoint control each start the section again
  // at no cost and with no prompt.
  ASSERT_TRUE(until([&] { return practice.timing() && practice.runTime() > 2.0f; }, 10.0f));
  gm._currentCycle->gameObject().GetComponent<BicycleStatus>()->ThrowRider();
  EXPECT_EQ(practice.falls(), 1);
  frames(30);
  EXPECT_FALSE(Shown(hud.FreeReSpawnPanel));
  EXPECT_FALSE(hud.AlreadyCalled);
  ASSERT_TRUE(until([&] { return practice.timing(); }, 5.0f));
  EXPECT_FALSE(gm._currentCycle->gameObject().GetComponent<BicycleStatus>()->dislodged);
  frames(120);
  gm.RespawnPlayer();
  EXPECT_LT(glm::distance(gm._currentCycle->transform().position(), start), 0.5f);
  EXPECT_EQ(practice.runTime(), 0.0f);
  frames(180);
  EXPECT_TRUE(gm.BackToCheckpoint());
  EXPECT_LT(glm::distance(gm._currentCycle->transform().position(), start), 0.5f);
  ASSERT_TRUE(until([&] { return practice.runsFinished() == 3; }, 60.0f));
  EXPECT_EQ(gm.RespawnChances, paused.chances);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins);

  // END PRACTICE from the pause panel: the ride as it was, paused again.
  frames(30);
  tap(platform::Key::Escape);
  ASSERT_TRUE(Shown(hud.pausePanel));
  pickPractice();
  EXPECT_FALSE(practice.practising());
  EXPECT_TRUE(Shown(hud.pausePanel));
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
  EXPECT_FALSE(Shown(practice.hud));
  EXPECT_EQ(practice.pauseButtonText->text, "PRACTISE SECTION");
  ExpectSame(RideState::Of(gm), paused);
  EXPECT_EQ(RideKeys(world), keys) << "practice wrote a key of the ride's";
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "ghosts" / "career-01.ghost"));

  // The ride goes on to its own finish, which pays and records as ever.
  tap(platform::Key::Escape);
  EXPECT_FALSE(Shown(hud.pausePanel));
  ASSERT_TRUE(until([&] { return Shown(hud.LevelCompPanel); }, 90.0f));
  EXPECT_EQ(RideRecorder::instance->ride().splits.size(), 1u);
  EXPECT_GT(CurrencyManager::instance->GetCoins(), coins);
  EXPECT_EQ(PreferenceStore::ReadInt("lvlAlreadyPlayed0"), 1);
}

// A practice driven by a script (keys through the pause panel, which the script's clock runs
// on through) is one more input of the ride: the same script rides the same ride, to the
// same finish, with the same section best kept and no respawn used.
TEST(SectionPractice, AScriptedPracticeRidesTheSameEveryTime) {
  const char* script = R"([
    {"t": 27, "key": "Escape", "down": true}, {"t": 27, "key": "Escape", "down": false},
    {"t": 27.5, "key": "Down", "down": true}, {"t": 27.5, "key": "Down", "down": false},
    {"t": 27.8, "key": "Return", "down": true}, {"t": 27.8, "key": "Return", "down": false},
    {"t": 60, "key": "Escape", "down": true}, {"t": 60, "key": "Escape", "down": false},
    {"t": 60.5, "key": "Return", "down": true}, {"t": 60.5, "key": "Return", "down": false},
    {"t": 61, "key": "Escape", "down": true}, {"t": 61, "key": "Escape", "down": false}
  ])";
  std::string hashes[2];
  for (std::string& hash : hashes) {
    const test::TempDir tmp("practice-script");
    RunOptions options = AutopilotRide(tmp.path());
    options.exitOnEnd = true;
    options.inputScript = tmp.Write("practice.json", script).string();
    GameRun run(options);
    EXPECT_EQ(run.RunHeadless(), 0);
    const auto report = nlohmann::json::parse(run.Report());
    EXPECT_EQ(report["finished"], true);
    EXPECT_EQ(report["respawnsLeft"], 3);
    EXPECT_EQ(report["checkpoints"], 1);
    EXPECT_GT(report["simulatedSeconds"].get<double>(), 61.0);
    EXPECT_GT(platform::PreferenceFile::Of(run.world()).ReadInt(SectionPractice::BestKey("career:1", 1)), 0)
        << "the script practised";
    hash = report["stateHash"];
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
}  // namespace cranked

namespace cranked {
namespace {

using platform::Key;

// What a rider holds from frame to frame, as the bicycle integrates it.
struct Carried {
  float steer, lean, accel, crank, topSpeed, pickUp, hop;
  bool sprint;
  std::int32_t sprintButton;
  static Carried Of(const BicycleController& b) {
    return {b.customSteerAxis, b.customLeanAxis,  b.customAccelerationAxis,
            b.crankSpeed,      b.currentTopSpeed, b.pickUpSpeed,
            b.bunnyHopAmount,  b.sprintOn(),      b.mobileControls.sprint->buttonPressed};
  }
  bool operator==(const Carried&) const = default;
};

// The same ride twice, once with a section practice while it is paused: after END PRACTICE
// and RESUME it goes on as the ride without the practice does. What the ride carries comes
// back at END PRACTICE (the bicycle's smoothed input, its sprint toggle and hop charge, its
// crank, the watchdog's counts, the game clock and its fixed-step phase, the random numbers).
// The physics engine's contact caches (the warm-started impulses of the bicycle's contacts
// and joints) are not state the game can take and give back: the contacts are found again
// at the restored pose, so the two rides start a micrometre apart, not bit for bit.
TEST(SectionPractice, EndPracticeGivesTheRideBackAsIfItHadNotBeenLeft) {
  struct Case {
    const char* what;
    std::vector<Key> held;  // at the pause and again at RESUME
    bool sprintToggle;      // sprint is a toggle, switched on before the pause
    int practiceFrames;
    bool fall;  // the rider falls in practice
  };
  const Case cases[] = {
      {"pedalling into a right turn", {Key::W, Key::D}, false, 90, false},
      {"sprint toggled on and a jump charging, a long practice with a fall",
       {Key::W, Key::Space},
       true,
       420,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<platform::Vector3> path[2];
    float clock[2] = {0, 0};
    for (int practise = 0; practise < 2; ++practise) {
      Riding r(1);
      BicycleController& bike = r.bike();
      const auto press = [&](const std::vector<Key>& keys) {
        for (Key k : {Key::W, Key::A, Key::D, Key::Space, Key::LeftShift}) r.Key(k, false);
        for (Key k : keys) r.Key(k, true);
      };
      const auto tap = [&](Key k) {
        r.Key(k, true);
        r.ride.tw().Frame();
        r.Key(k, false);
      };
      bike.mobileControls.sprint->toggle = c.sprintToggle;
      if (c.sprintToggle) tap(Key::LeftShift);
      // Down the level's first straight, with a touch of steering.
      for (int f = 0; f < 150; ++f) {
        press({Key::W});
        r.Key(Key::D, f >= 60 && f < 68);
        r.Key(Key::A, f >= 100 && f < 106);
        r.ride.tw().Frame();
      }
      press(c.held);
      r.ride.tw().Frames(4);
      r.ride.hud().PauseBtn();
      r.ride.tw().Frames(3);
      const Carried paused = Carried::Of(bike);
      const RideState pausedRide = RideState::Of(r.ride.gm());
      if (practise) {
        SectionPractice& practice = *SectionPractice::instance;
        ASSERT_TRUE(practice.Begin());
        press({Key::W, Key::A});
        if (c.sprintToggle) tap(Key::LeftShift);  // sprint off for the practice
        for (int f = 0; f < c.practiceFrames; ++f) {
          if (c.fall && f == 120) r.status().ThrowRider();
          r.ride.tw().Frame();
        }
        press(c.held);  // held again at END PRACTICE as all through the other ride's pause
        practice.End();
        EXPECT_EQ(Carried::Of(bike), paused);
        ExpectSame(RideState::Of(r.ride.gm()), pausedRide);
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
      } else {
        r.ride.tw().Frames(c.practiceFrames + (c.sprintToggle ? 1 : 0));
      }
      // A second at the pause panel before RESUME: the input smoothing, which runs on
      // unscaled time, settles on the keys held as it does in a pause of any length.
      r.ride.tw().Frames(60);
      r.ride.hud().Resume();
      for (int f = 0; f < 360; ++f) {
        if (f == 4) press({Key::W});
        r.Key(Key::A, f >= 100 && f < 106);
        r.Key(Key::D, f >= 200 && f < 205);
        r.ride.tw().Frame();
        path[practise].push_back(bike.transform().position());
      }
      clock[practise] = r.ride.clock()._totalTime;
      EXPECT_EQ(r.ride.gm().RespawnChances, 3);
      EXPECT_EQ(r.ride.gm().checkpointReturns, 0);
    }
    // Apart by what the contact caches make of a micrometre at first, growing with the ride
    // (a jump's landing among it), never by a frame or a step of the ride.
    float first = 0.0f, most = 0.0f;
    for (std::size_t i = 0; i < path[0].size(); ++i) {
      const float d = glm::distance(path[0][i], path[1][i]);
      most = std::max(most, d);
      if (i < 60) first = std::max(first, d);
    }
    EXPECT_LT(first, 0.001f) << "metres apart in the first second";
    EXPECT_LT(most, 0.05f) << "metres apart in six seconds";
    EXPECT_EQ(clock[0], clock[1]);
  }
}

}  // namespace
}  // namespace cranked
