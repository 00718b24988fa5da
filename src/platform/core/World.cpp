/*
 * Runs one game world: it holds the scenes, keeps behaviours sorted by execution order, and in
 * Frame takes behaviours, systems and routines through the phases of a frame. gCurrent is the
 * World that static queries such as Time answer from; Frame and the destructor set it for their
 * own duration. Changes asked for during a phase are held back so that lists being walked keep
 * their indexes: new behaviours wait in incoming_, destroy requests in two queues, and activations
 * in pendingRefresh_ while a template is being built.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

namespace platform {

std::size_t world_detail::NewSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

namespace {
World* gCurrent = nullptr;
}

World::World(WorldOptions options) : options_(options), random_(options.seed) {
  // Worlds can nest: the newest becomes current, and the destructor brings back the one before it.
  previous_ = gCurrent;
  gCurrent = this;
  behaviours_.reserve(1024);
  behaviourHooks_.reserve(1024);
  for (auto& list : hookLists_) list.reserve(1024);
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  persistent_->SetLive(true);
  active_ = std::make_unique<Scene>(*this, "Untitled", -1);
  active_->SetLive(true);
}

World::~World() {
  World* outer = gCurrent;
  gCurrent = this;  // components tearing down may still ask for Time or their World
  // Systems hear OnQuit while the objects still exist, and routines stop before the objects they
  // may use are torn down.
  Quit();
  routines_.StopAll();
  TeardownObjects(*active_);
  TeardownObjects(*persistent_);
  active_.reset();
  persistent_.reset();
  // Teardown may have started routines, so they are stopped once more.
  routines_.StopAll();
  // Systems go last, newest first: every component that used one has gone.
  while (!systems_.empty()) {
    // Emptied before each removal, so that the cache cannot hand out a system that is being
    // deleted.
    systemCache_.clear();
    systems_.pop_back();
  }
  systemCache_.clear();
  // If another World was current when this one was destroyed, that one stays current.
  gCurrent = (outer == this) ? previous_ : outer;
}

World& World::Current() {
  if (!gCurrent) throw std::logic_error("no current World");
  return *gCurrent;
}

bool World::HasCurrent() { return gCurrent != nullptr; }

std::unique_ptr<Scene> World::NewScene(std::string name, int buildIndex) {
  return std::make_unique<Scene>(*this, std::move(name), buildIndex);
}

void World::TeardownObjects(Scene& scene) {
  // Teardown may run code that removes other components, so they are collected as Refs, which read
  // as null once their target is gone.
  std::vector<Ref<Component>> all;
  for (const auto& o : scene.objects()) {
    for (const auto& c : o->components()) all.emplace_back(c.get());
  }
  for (Ref<Component>& c : all) {
    if (Component* comp = c.get()) comp->Teardown();
  }
}

void World::ActivateScene(std::unique_ptr<Scene> scene) {
  if (building_ == scene.get()) building_ = nullptr;
  TeardownObjects(*active_);
  active_.reset();
  // Drops the empty slots left by the old scene's behaviours. This moves slots, so a scene must
  // not be activated from inside RunBehaviours.
  CompactBehaviours();
  active_ = std::move(scene);
  MarkStructureChanged();
  active_->SetLive(true);
  // Every object wakes (Awake, OnEnable) in creation order before any of them starts.
  std::vector<Ref<Component>> all;
  for (const auto& o : active_->objects()) {
    for (const auto& c : o->components()) all.emplace_back(c.get());
  }
  for (Ref<Component>& c : all) {
    if (Component* comp = c.get()) comp->RefreshActivation();
  }
  // Walked by index, as in the other system loops, because a call may add a system and move the
  // vector's storage.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnSceneLoaded(*active_);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  if (parent) return parent->gameObject().scene().CreateObject(std::move(name), parent);
  // While a scene is being built, objects without a parent go into it and not into the active
  // scene.
  return (building_ ? *building_ : *active_).CreateObject(std::move(name), nullptr);
}

GameObject& World::Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  // Deferring starts before the object exists, so the placement and everything the builder adds
  // are ready before the first component wakes.
  BeginDefer();
  GameObject& root = CreateObject(tmpl.name, parent);
  root.transform().SetPositionAndRotation(position, rotation);
  BuildTemplate(tmpl, root);
  return root;
}

GameObject& World::Instantiate(const Template& tmpl, Transform* parent) {
  BeginDefer();
  GameObject& root = CreateObject(tmpl.name, parent);
  BuildTemplate(tmpl, root);
  return root;
}

// The caller must have called BeginDefer; both ways out of here lower the depth again.
void World::BuildTemplate(const Template& tmpl, GameObject& root) {
  try {
    if (tmpl.build) tmpl.build(root);
  } catch (...) {
    // A builder that fails (a broken data file) leaves nothing half-made behind: the tree
    // goes before it ever wakes, and the error goes on to the caller.
    Ref<GameObject> made(root);
    std::vector<Ref<Component>> queued;
    queued.swap(pendingRefresh_);
    for (Ref<Component>& c : queued) {
      Component* comp = c.get();
      // The queue may also hold components of an enclosing Instantiate; those stay queued and only
      // the failed tree's are dropped.
      if (comp && !comp->gameObject().transform().IsChildOf(root.transform())) pendingRefresh_.push_back(c);
    }
    --deferDepth_;
    if (made) DestroyNow(*made);
    throw;
  }
  EndDefer();
}

void World::EndDefer() {
  assert(deferDepth_ > 0);
  // Only the outermost call wakes anything: for a template built inside another, the depth goes
  // from 2 to 1 and the components wait.
  if (--deferDepth_ > 0) return;
  // Refreshing may queue more (a woken component adding others); drain in order.
  for (std::size_t i = 0; i < pendingRefresh_.size(); ++i) {
    // A copy, because the refresh may append to the vector and move its elements.
    Ref<Component> c = pendingRefresh_[i];
    if (Component* comp = c.get()) comp->RefreshActivation();
  }
  pendingRefresh_.clear();
}

void World::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  MarkStructureChanged();
  // The whole hierarchy is marked at once, so lookups skip it from now on and a later request for
  // a descendant is ignored. Only the top object is queued, since DestroyNow takes the rest with
  // it.
  object.Visit([](const GameObject& g) {
    const_cast<GameObject&>(g).destroyRequested_ = true;
    return true;
  });
  destroyObjects_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Warning("a Transform cannot be destroyed; destroy its object instead");
    return;
  }
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  MarkStructureChanged();
  destroyComponents_.emplace_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + object.name());
    return;
  }
  // ActivateScene tears down only the active scene, so objects moved here outlive a scene change.
  persistent_->Adopt(object);
}

GameObject* World::Find(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (g.Name() == name && !g.destroyRequested() && g.ActiveInHierarchy()) found = &g;
    return found == nullptr;
  });
  return found;
}

// slot_ tells where a behaviour is: -2 while waiting in incoming_, -1 when unregistered, otherwise
// its index in behaviours_.
void World::Register(Behaviour& behaviour) {
  // Joins the list at the next merge, so a phase walking the list never sees it shift.
  behaviour.slot_ = -2;
  incoming_.push_back(&behaviour);
}

void World::MergeIncoming() {
  if (incoming_.empty()) return;
  // Removes null entries first, because the search below reads the execution order through each
  // pointer it meets.
  CompactBehaviours();
  for (Behaviour* b : incoming_) {
    if (!b) continue;
    // upper_bound places a newcomer after its equals: with orders 0, 0, 5, a new 0 goes in at
    // index 2. Equal behaviours thus run in the order they registered.
    auto at = std::upper_bound(behaviours_.begin(), behaviours_.end(), b->executionOrder_,
                               [](int order, const Behaviour* x) { return order < x->executionOrder_; });
    behaviours_.insert(at, b);
  }
  incoming_.clear();
  behaviourHooks_.resize(behaviours_.size());
  // Insertions shift everything behind them, so slots and hook masks are written anew for the
  // whole list.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    behaviours_[i]->slot_ = static_cast<std::int32_t>(i);
    behaviourHooks_[i] = behaviours_[i]->hooks_ | (behaviours_[i]->started_ ? 0 : kStartPending);
  }
  hookListsDirty_ = true;
}

void World::Unregister(Behaviour& behaviour) {
  if (behaviour.slot_ == -2) {
    std::replace(incoming_.begin(), incoming_.end(), &behaviour, static_cast<Behaviour*>(nullptr));
  } else if (behaviour.slot_ >= 0 && static_cast<std::size_t>(behaviour.slot_) < behaviours_.size() &&
             behaviours_[static_cast<std::size_t>(behaviour.slot_)] == &behaviour) {
    // Emptied, not erased: a phase may be walking a hook list whose indexes must stay valid.
    // CompactBehaviours closes the gap later.
    behaviours_[static_cast<std::size_t>(behaviour.slot_)] = nullptr;
    behaviourHooks_[static_cast<std::size_t>(behaviour.slot_)] = 0;
    behavioursDirty_ = true;
    hookListsDirty_ = true;
  }
  behaviour.slot_ = -1;
}

void World::CompactBehaviours() {
  if (!behavioursDirty_) return;
  // Slides live entries down in place and keeps their order: A, null, B becomes A in slot 0 and B
  // in slot 1. The write index never passes the read index.
  std::size_t w = 0;
  for (std::size_t r = 0; r < behaviours_.size(); ++r) {
    Behaviour* b = behaviours_[r];
    if (!b) continue;
    b->slot_ = static_cast<std::int32_t>(w);
    behaviourHooks_[w] = behaviourHooks_[r];
    behaviours_[w++] = b;
  }
  behaviours_.resize(w);
  behaviourHooks_.resize(w);
  behavioursDirty_ = false;
  hookListsDirty_ = true;
}

void World::RebuildHookLists() {
  for (auto& list : hookLists_) list.clear();
  for (std::size_t i = 0; i < behaviourHooks_.size(); ++i) {
    for (std::size_t k = 0; k < std::size(hookLists_); ++k) {
      // Bit k of the mask stands for list k, so a mask of 101 in binary enters the index into
      // lists 0 and 2. Indexes go in ascending, which keeps execution order within a list.
      if (behaviourHooks_[i] & (1u << k)) hookLists_[k].push_back(static_cast<std::uint32_t>(i));
    }
  }
  hookListsDirty_ = false;
}

// hook must have exactly one bit set; its position selects the list, so 100 in binary picks list
// 2.
void World::RunBehaviours(std::uint8_t hook, void (Behaviour::*method)()) {
  if (hookListsDirty_) RebuildHookLists();
  // The list stays as it is through the phase (a behaviour that drops the hook or goes
  // away only marks it for rebuilding); slots do not move within a phase.
  const std::vector<std::uint32_t>& list = hookLists_[std::countr_zero(hook)];
  for (const std::uint32_t i : list) {
    // Checked again at each turn because a behaviour earlier in this phase may have unregistered
    // this one, which zeroes its mask.
    if ((behaviourHooks_[i] & hook) == 0) continue;
    Behaviour* b = behaviours_[i];
    if (!b || !b->Runs(hook)) continue;
    (b->*method)();
    // The method may have destroyed b. Comparing the slot first means b is read only while it is
    // still registered.
    if (behaviours_[i] == b && behaviourHooks_[i] != b->hooks_) {
      behaviourHooks_[i] = b->hooks_;  // started: no Start pending
      hookListsDirty_ = true;
    }
  }
}

void World::StartNewBehaviours() {
  // Behaviours registered by a Start below stay in incoming_ until the next call, so the list
  // being walked does not change.
  MergeIncoming();
  if (hookListsDirty_) RebuildHookLists();
  const std::vector<std::uint32_t>& list = hookLists_[std::countr_zero(kStartPending)];
  for (const std::uint32_t i : list) {
    if ((behaviourHooks_[i] & kStartPending) == 0) continue;
    Behaviour* b = behaviours_[i];
    // An inactive or disabled behaviour keeps its pending bit and is tried again on later calls.
    if (b && !b->started_ && b->isActiveAndEnabled()) {
      b->started_ = true;
      b->Start();
    }
    if (behaviours_[i] == b && (!b || b->started_)) {
      behaviourHooks_[i] &= static_cast<std::uint8_t>(~kStartPending);
      hookListsDirty_ = true;
    }
  }
}

void World::DestroyNow(GameObject& object) {
  // Pre-order teardown of the whole hierarchy, then detach and delete children first.
  std::vector<GameObject*> subtree;
  object.Visit([&](const GameObject& g) {
    subtree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  // Teardown can run game code that destroys parts of this tree, so the raw pointers are not used
  // past this point.
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (Ref<GameObject>& r : refs) {
    GameObject* g = r.get();
    if (!g) continue;
    std::vector<Ref<Component>> comps;
    for (const auto& c : g->components()) comps.emplace_back(c.get());
    for (Ref<Component>& c : comps) {
      if (Component* comp = c.get()) comp->Teardown();
    }
  }
  GameObject* root = refs.front().get();
  // The top object itself went during the teardown, so nothing is left to detach.
  if (!root) return;
  if (Transform* parent = root->transform().parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root->transform()), siblings.end());
    // Unlinked directly and not through SetParent, which would also recompute the pose and could
    // refresh activation on an object about to be deleted.
    root->transform().parent_ = nullptr;
    MarkStructureChanged();
    root->transform().Invalidate(true);
  }
  // Parents come before children in the list, so walking it backwards deletes C, then B, then A
  // for the chain A/B/C.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    GameObject* g = it->get();
    if (!g) continue;
    Scene& scene = g->scene();
    std::unique_ptr<GameObject> owned = scene.Release(*g);
    owned.reset();
  }
}

void World::ProcessDestroys() {
  // Teardown may request further destroys. Each round takes the queues away before working on
  // them, and the loop goes on until no new requests have come in.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Ref<Component>& c : components) {
      Component* comp = c.get();
      if (!comp) continue;
      comp->Teardown();
      comp->gameObject().RemoveComponent(comp);
    }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (Ref<GameObject>& o : objects) {
      if (GameObject* g = o.get()) DestroyNow(*g);
    }
  }
}

void World::Frame(float realDeltaTime) {
  World* outer = gCurrent;
  gCurrent = this;
  FrameClock& c = clock_;
  c.frameCount = framesStarted_++;
  routines_.SetFrame(c.frameCount);

  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->BeginFrame();

  // A hitch of 2 seconds counts as a third of a second with the default maximum, and a negative
  // time counts as 0.
  const float unscaled = std::clamp(realDeltaTime, 0.0f, c.maximumDeltaTime);
  c.unscaledDeltaTime = unscaled;
  c.deltaTime = unscaled * c.timeScale;
  c.time += c.deltaTime;
  c.unscaledTime += unscaled;

  // Before the fixed steps, so that a new behaviour has its Start before its first FixedUpdate.
  StartNewBehaviours();

  // Fixed steps; at most a third of a second of them per frame, the rest is dropped.
  const int maxSteps = static_cast<int>(std::ceil(c.maximumDeltaTime / c.fixedDeltaTime));
  int steps = 0;
  // Steps run until fixedTime catches up, and the remainder carries over: from zero, a frame of
  // 0.05 with steps of 0.02 runs two and leaves 0.01 for the next frame. The 1e-9 lets a step that
  // is due exactly now run in spite of rounding.
  while (c.fixedTime + c.fixedDeltaTime <= c.time + 1e-9) {
    if (steps++ == maxSteps) {
      // With the defaults the limit is 17 (0.333 / 0.02 = 16.7, rounded up); when an 18th step is
      // due, the backlog is dropped by jumping to the present.
      c.fixedTime = c.time;
      break;
    }
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedStep = true;
    RunBehaviours(Behaviour::kFixedUpdateHook, &Behaviour::FixedUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PhysicsStep(c.fixedDeltaTime);
    routines_.ResumeFixedStep();
    c.inFixedStep = false;
  }

  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Input();

  // Catches behaviours registered during the fixed steps or Input, so that they start before this
  // frame's Update.
  StartNewBehaviours();
  RunBehaviours(Behaviour::kUpdateHook, &Behaviour::Update);

  routines_.ResumeFrameWaits(c.frameCount, c.deltaTime, unscaled);

  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Animate();
  RunBehaviours(Behaviour::kLateUpdateHook, &Behaviour::LateUpdate);

  // Destroyed objects are gone before Render. The second call below serves requests made while
  // rendering or by end-of-frame routines.
  ProcessDestroys();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Render();
  routines_.ResumeEndOfFrame();
  ProcessDestroys();

  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndFrame();
  // No hook list is being walked any more, so slots may move.
  CompactBehaviours();
  gCurrent = outer ? outer : this;
}

void World::Quit() {
  quitRequested_ = true;
  if (quitDone_) return;
  // Set before the loop, so a system that calls Quit from OnQuit returns at once and each system
  // is told only once.
  quitDone_ = true;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnQuit();
}

}  // namespace platform
