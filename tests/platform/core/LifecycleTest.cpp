#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Writes "<name>.<Hook>@<frame>" for every hook the World calls.
class Recorder : public Behaviour {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    log_.push_back(name_ + "." + hook + "@" + std::to_string(Time::frameCount()));
  }
  std::vector<std::string>& log_;
  std::string name_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, HooksRunInFrameOrder) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  tw.Frame();  // frame 0: nothing yet
  GameObject& g = GameObject::Create("a");
  g.AddComponent<Recorder>(log, "a");
  tw.Frame(0.02f);  // frame 1: one fixed step
  EXPECT_EQ(log, (Log{"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.FixedUpdate@1", "a.Update@1",
                      "a.LateUpdate@1"}));
}

TEST(Lifecycle, DisabledBehaviourWakesButDoesNotStart) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  GameObject& g = GameObject::Create("a");
  tw.world().BeginDefer();
  auto& r = g.AddComponent<Recorder>(log, "a");
  r.SetEnabled(false);
  tw.world().EndDefer();
  tw.Frames(3);
  EXPECT_EQ(log, (Log{"a.Awake@0"}));
  r.SetEnabled(true);
  tw.Frame();
  EXPECT_EQ(log, (Log{"a.Awake@0", "a.OnEnable@2", "a.Start@3", "a.FixedUpdate@3", "a.Update@3",
                      "a.LateUpdate@3"}));
}

// A builder that throws anything (not only a data error) must not leave the world deferring:
// every object made afterwards would never wake.
TEST(Lifecycle, DeferredBuildThatThrowsStopsDeferring) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  EXPECT_THROW(tw.world().Deferred([] { throw std::runtime_error("not a data error"); }), std::runtime_error);
  EXPECT_FALSE(tw.world().deferring());
  GameObject::Create("b").AddComponent<Recorder>(log, "b");
  EXPECT_EQ(log, (Log{"b.Awake@0", "b.OnEnable@0"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  GameObject& parent = GameObject::Create("p");
  parent.SetActive(false);
  GameObject& child = GameObject::Create("c", &parent.transform());
  child.AddComponent<Recorder>(log, "c");
  tw.Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"c.Awake@0", "c.OnEnable@0"}));
  parent.SetActive(false);
  EXPECT_EQ(log.back(), "c.OnDisable@0");
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  GameObject& g = GameObject::Create("doomed");
  g.AddComponent<Recorder>(log, "d");
  Ref<GameObject> ref(g);
  tw.Frame();
  log.clear();
  GameObject::Destroy(g);
  EXPECT_TRUE(ref);                                // still there this frame
  EXPECT_EQ(GameObject::Find("doomed"), nullptr);  // but finding ignores it
  tw.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(log, (Log{"d.FixedUpdate@1", "d.Update@1", "d.LateUpdate@1", "d.OnDisable@1", "d.OnDestroy@1"}));
}

TEST(Lifecycle, RefsReadEmptyOnceTheWorldIsGone) {
  Ref<GameObject> ref;
  {
    cranked::test::TestWorld tw;
    ref = &GameObject::Create("x");
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, NewSceneWakesEverythingBeforeAnythingStarts) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  auto scene = tw->NewScene("next", 1);
  tw->SetBuildingScene(scene.get());
  GameObject::Create("a").AddComponent<Recorder>(log, "a");
  GameObject::Create("b").AddComponent<Recorder>(log, "b");
  tw->SetBuildingScene(nullptr);
  EXPECT_TRUE(log.empty());  // not live yet
  tw->ActivateScene(std::move(scene));
  tw.Frame();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6),
            (Log{"a.Awake@0", "a.OnEnable@0", "b.Awake@0", "b.OnEnable@0", "a.Start@0", "b.Start@0"}));
}

TEST(Lifecycle, SurvivorsKeepTheirHierarchyAcrossSceneLoads) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  GameObject& keep = GameObject::Create("keep");
  GameObject& child = GameObject::Create("child", &keep.transform());
  child.AddComponent<Recorder>(log, "child");
  GameObject::DontDestroyOnLoad(keep);
  Ref<GameObject> gone(GameObject::Create("gone"));
  tw->ActivateScene(tw->NewScene("next", 2));
  EXPECT_FALSE(gone);
  EXPECT_EQ(GameObject::Find("keep"), &keep);
  EXPECT_EQ(keep.transform().Find("child"), &child.transform());
  EXPECT_EQ(log, (Log{"child.Awake@0", "child.OnEnable@0"}));  // never disabled
}

TEST(Lifecycle, InstantiateWakesTheTreeAfterItsBuilderSetTheFields) {
  cranked::test::TestWorld tw;
  struct Probe : Behaviour {
    int seen = -1, field = 0;
    void Awake() override { seen = field; }
  };
  Template t{"thing", [](GameObject& root) {
               auto& child = GameObject::Create("part", &root.transform());
               child.AddComponent<Probe>().field = 7;
             }};
  GameObject& made = tw->Instantiate(t, {1, 2, 3});
  auto* probe = made.GetComponentInChildren<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->seen, 7);
  EXPECT_EQ(made.transform().position(), Vector3(1, 2, 3));
}

TEST(Lifecycle, FindSkipsInactiveAndGetComponentInChildrenHonoursIncludeInactive) {
  cranked::test::TestWorld tw;
  struct Marker : Behaviour {};
  GameObject& root = GameObject::Create("root");
  GameObject& hidden = GameObject::Create("hidden", &root.transform());
  hidden.AddComponent<Marker>();
  hidden.SetActive(false);
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_NE(root.GetComponentInChildren<Marker>(true), nullptr);
  EXPECT_EQ(tw->FindObjectOfType<Marker>(), nullptr);
  EXPECT_NE(tw->FindObjectOfType<Marker>(true), nullptr);
}

TEST(Lifecycle, ExecutionOrderPutsHighOrdersLast) {
  Log log;  // outlives the world, whose teardown still reports
  cranked::test::TestWorld tw;
  GameObject& cam = GameObject::Create("cam");
  tw->BeginDefer();
  cam.AddComponent<Recorder>(log, "cam").SetExecutionOrder(100);
  tw->EndDefer();
  GameObject::Create("bike").AddComponent<Recorder>(log, "bike");
  tw.Frame();
  std::vector<std::string> late;
  for (auto& l : log) {
    if (l.find("LateUpdate") != std::string::npos) late.push_back(l);
  }
  EXPECT_EQ(late, (Log{"bike.LateUpdate@0", "cam.LateUpdate@0"}));
}

namespace {
// Overrides Update only; on a chosen frame it destroys one object and creates another.
class Updater : public Behaviour {
 public:
  Updater(Log& log, int onFrame, GameObject* victim) : log_(log), onFrame_(onFrame), victim_(victim) {}
  void Update() override {
    log_.push_back("u.Update@" + std::to_string(Time::frameCount()));
    if (Time::frameCount() != static_cast<std::uint64_t>(onFrame_)) return;
    GameObject::Destroy(*victim_);
    GameObject::Create("d").AddComponent<Recorder>(log_, "d");
  }

 private:
  Log& log_;
  int onFrame_;
  GameObject* victim_;
};
// Overrides LateUpdate only.
class LateOnly : public Behaviour {
 public:
  explicit LateOnly(Log& log) : log_(log) {}
  void LateUpdate() override { log_.push_back("l.LateUpdate@" + std::to_string(Time::frameCount())); }

 private:
  Log& log_;
};
}  // namespace

// Each phase calls only the scripts that have that hook, and keeps doing so as scripts
// come, go, and are switched off and on.
TEST(Lifecycle, EachPhaseCallsTheScriptsThatHaveItAsTheyComeAndGo) {
  Log log;
  cranked::test::TestWorld tw;
  GameObject& c = GameObject::Create("c");
  c.AddComponent<Recorder>(log, "c");
  GameObject::Create("u").AddComponent<Updater>(log, 2, &c);
  auto& late = GameObject::Create("l").AddComponent<LateOnly>(log);
  tw.Frame(0.02f);  // frame 0
  EXPECT_EQ(log, (Log{"c.Awake@0", "c.OnEnable@0", "c.Start@0", "c.FixedUpdate@0", "c.Update@0", "u.Update@0",
                      "c.LateUpdate@0", "l.LateUpdate@0"}));
  log.clear();
  late.SetEnabled(false);
  tw.Frame(0.0f);  // frame 1: no fixed step, the late script is off
  EXPECT_EQ(log, (Log{"c.Update@1", "u.Update@1", "c.LateUpdate@1"}));
  log.clear();
  late.SetEnabled(true);
  tw.Frame(0.0f);  // frame 2: u destroys c (at the frame's end) and creates d
  EXPECT_EQ(log, (Log{"c.Update@2", "u.Update@2", "d.Awake@2", "d.OnEnable@2", "c.LateUpdate@2",
                      "l.LateUpdate@2", "c.OnDisable@2", "c.OnDestroy@2"}));
  log.clear();
  tw.Frame(0.0f);  // frame 3: d starts and joins every phase after u
  EXPECT_EQ(log, (Log{"d.Start@3", "u.Update@3", "d.Update@3", "l.LateUpdate@3", "d.LateUpdate@3"}));
}

TEST(Lifecycle, AFailingTemplateLeavesNothingBehind) {
  cranked::test::TestWorld tw;
  struct Woke : Behaviour {
    bool* flag;
    explicit Woke(bool* f) : flag(f) {}
    void Awake() override { *flag = true; }
  };
  bool woke = false;
  Template broken{"broken", [&](GameObject& root) {
                    GameObject::Create("part", &root.transform()).AddComponent<Woke>(&woke);
                    throw std::runtime_error("bad data");
                  }};
  EXPECT_THROW(tw->Instantiate(broken), std::runtime_error);
  EXPECT_FALSE(woke);
  EXPECT_EQ(GameObject::Find("broken"), nullptr);
  EXPECT_EQ(GameObject::Find("part"), nullptr);
  EXPECT_FALSE(tw->deferring());
  bool later = false;
  GameObject::Create("fine").AddComponent<Woke>(&later);
  EXPECT_TRUE(later);  // waking works as before
}

namespace {
struct Facility : WorldSystem {};
struct FirstFacility final : Facility {};
struct SecondFacility final : Facility {};
// Asks for a system while the World takes it down.
struct LateAsker final : WorldSystem {
  World* world = nullptr;
  WorldSystem** seen = nullptr;
  ~LateAsker() override { *seen = world->GetSystem<FirstFacility>(); }
};
}  // namespace

// Lookups are answered from a cache: it must follow systems being added, keep "first added
// wins" for a base class, and forget systems the World has already destroyed.
TEST(WorldSystems, LookupsFollowAddedAndDestroyedSystems) {
  WorldSystem* seenAtTeardown = reinterpret_cast<WorldSystem*>(1);
  {
    World world;
    auto& asker = world.AddSystem<LateAsker>();
    asker.world = &world;
    asker.seen = &seenAtTeardown;
    EXPECT_EQ(world.GetSystem<Facility>(), nullptr);
    auto& second = world.AddSystem<SecondFacility>();
    EXPECT_EQ(world.GetSystem<Facility>(), &second);
    EXPECT_EQ(world.GetSystem<FirstFacility>(), nullptr);
    auto& first = world.AddSystem<FirstFacility>();
    EXPECT_EQ(world.GetSystem<Facility>(), &second);
    EXPECT_EQ(world.GetSystem<FirstFacility>(), &first);
    EXPECT_EQ(world.GetSystem<LateAsker>(), &asker);
  }
  EXPECT_EQ(seenAtTeardown, nullptr);
}
