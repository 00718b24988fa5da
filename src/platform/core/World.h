#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/WorldSystem.h"
#include "platform/math/Types.h"

namespace platform {

class Behaviour;
class Component;

namespace world_detail {
std::size_t NewSystemSlot();
// A small number per system type, for World's lookup cache.
template <class T>
std::size_t SystemSlot() {
  static const std::size_t slot = NewSystemSlot();
  return slot;
}
}  // namespace world_detail

struct WorldOptions {
  std::uint64_t seed = 0;
  bool headless = true;
  // Whether what is only ever drawn (a track's drawn tiles, its spinning props' spin) is built. A headless
  // game run, which nothing draws, leaves it out; a test world keeps it, to look at.
  bool visuals = true;
};

// One run of the game: the scenes, their objects, the clocks, the routines and the
// platform systems. There is one current World at a time (tests make a fresh one each).
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  // One frame, with `realDeltaTime` seconds of real time since the last one:
  //  0. systems' BeginFrame (outside events are delivered between frames)
  //  1. clocks: unscaled dt = min(real, 1/3 s), scaled dt = unscaled x time scale
  //  2. Start of behaviours that have not started (those that went live last frame)
  //  3. fixed steps while fixed time + 0.02 <= game time (at most 1/3 s worth), each:
  //     FixedUpdate, systems' PhysicsStep (the physics step and its trigger and collision
  //     callbacks), routines waiting for the fixed step
  //  4. systems' Input (keyboard, pointer, touch, gamepad, touch buttons)
  //  5. Start of behaviours that have not started, then Update
  //  6. routines waiting for the next frame, scaled or real seconds, or a condition
  //  7. systems' Animate (animators, then rigs), then LateUpdate (cameras last)
  //  8. deferred destroys; systems' Render; routines waiting for the end of the frame;
  //     deferred destroys again
  //  9. systems' EndFrame (a finished scene load replaces the active scene here)
  void Frame(float realDeltaTime);

  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  Random& random() { return random_; }
  const WorldOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }
  bool visuals() const { return options_.visuals; }

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // A scene to build step by step; it goes live only through ActivateScene.
  std::unique_ptr<Scene> NewScene(std::string name, int buildIndex);
  // Objects created without a parent go into this scene while it is set.
  void SetBuildingScene(Scene* scene) { building_ = scene; }
  Scene* buildingScene() const { return building_; }
  // Replaces the active scene now: the old one's objects are destroyed (survivors stay in
  // the persistent scene), then every object of the new one gets Awake and OnEnable.
  void ActivateScene(std::unique_ptr<Scene> scene);

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Throws what the template's builder throws; the half-built tree is then gone.
  GameObject& Instantiate(const Template& tmpl, Vector3 position = {0, 0, 0},
                          Quaternion rotation = kIdentityRotation, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& tmpl, Transform* parent);
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  // Active objects only, searching the active scene and then the survivors.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systemCache_.clear();
    systems_.push_back({std::type_index(typeid(T)), std::move(owned)});
    return ref;
  }
  // The first system (in the order they were added) that is a T. Systems are looked up
  // every frame by the components that use them: the answer is kept per type until the
  // list of systems changes.
  template <class T>
  T* GetSystem() const {
    const std::size_t slot = world_detail::SystemSlot<T>();
    if (slot < systemCache_.size() && systemCache_[slot].known)
      return static_cast<T*>(systemCache_[slot].system);
    T* found = nullptr;
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.system.get())) {
        found = t;
        break;
      }
    }
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    systemCache_[slot] = {static_cast<void*>(found), true};
    return found;
  }

  // Deferral of Awake/OnEnable while a tree is being built (templates, builders).
  void BeginDefer() { ++deferDepth_; }
  void EndDefer();
  // Runs `build` inside BeginDefer/EndDefer, so the components it makes see their designer
  // fields before they wake. If `build` throws, the deferral is lowered again without waking
  // anything and the exception goes on (the counter is never left raised).
  template <class F>
  void Deferred(F&& build) {
    BeginDefer();
    try {
      build();
    } catch (...) {
      --deferDepth_;
      throw;
    }
    EndDefer();
  }
  bool deferring() const { return deferDepth_ > 0; }

  // Grows whenever the set or shape of the live objects may have changed: an object made,
  // destroyed, moved between scenes, reparented or switched on or off, a component added or
  // destroyed, the active scene replaced. Readers that scan every object (the canvas's roots)
  // keep their result while it stands still.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void MarkStructureChanged() { ++structureVersion_; }

  // Ends the run: OnQuit of every system (the preference store flushes here).
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  std::size_t behaviourCount() const { return behaviours_.size(); }

 private:
  friend class Component;
  friend class GameObject;
  void Register(Behaviour& behaviour);
  void Unregister(Behaviour& behaviour);
  void QueueRefresh(Component& component) { pendingRefresh_.emplace_back(&component); }
  void StartNewBehaviours();
  // Calls one update hook of every started, active behaviour that still has it, in order.
  void RunBehaviours(std::uint8_t hook, void (Behaviour::*method)());
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void BuildTemplate(const Template& tmpl, GameObject& root);
  void TeardownObjects(Scene& scene);
  void CompactBehaviours();
  void MergeIncoming();
  template <class F>
  void ForEachObject(F&& f) const;

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<WorldSystem> system;
  };

  WorldOptions options_;
  FrameClock clock_;
  RoutineScheduler routines_;
  Random random_;
  std::vector<SystemEntry> systems_;
  struct CachedSystem {
    void* system = nullptr;  // the T* GetSystem<T> found (maybe none)
    bool known = false;
  };
  mutable std::vector<CachedSystem> systemCache_;  // by world_detail::SystemSlot<T>()
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  Scene* building_ = nullptr;
  std::vector<Behaviour*> behaviours_;  // sorted by execution order, then wake order
  // Beside each behaviour, the update hooks it still has (see Behaviour): a phase reads this
  // dense list and touches only the behaviours that run in it.
  std::vector<std::uint8_t> behaviourHooks_;
  static constexpr std::uint8_t kStartPending = 8;  // beside the hooks: Start has not run yet
  // For each bit of behaviourHooks_ (the three hooks, Start pending), the slots that have it,
  // in order: a phase visits only those. Rebuilt before a phase when marked.
  std::vector<std::uint32_t> hookLists_[4];
  bool hookListsDirty_ = true;
  void RebuildHookLists();
  std::vector<Behaviour*> incoming_;  // woke since the last merge
  bool behavioursDirty_ = false;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Ref<Component>> pendingRefresh_;
  int deferDepth_ = 0;
  std::uint64_t framesStarted_ = 0;
  bool quitRequested_ = false;
  std::uint64_t structureVersion_ = 0;
  bool quitDone_ = false;
  World* previous_ = nullptr;
};

template <class F>
void World::ForEachObject(F&& f) const {
  for (const Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    for (const auto& o : s->objects()) {
      if (!f(*o)) return;
    }
  }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (g.destroyRequested() || (!includeInactive && !g.ActiveInHierarchy())) return true;
    found = g.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  ForEachObject([&](GameObject& g) {
    if (!g.destroyRequested() && (includeInactive || g.ActiveInHierarchy())) g.GetComponents(out);
    return true;
  });
  return out;
}

}  // namespace platform
