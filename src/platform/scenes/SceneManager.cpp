/*
 * Keeps the registered scene builders and carries out at most one load at a time, held in
 * pending_. LoadAsync creates the empty scene and its builder, each EndFrame runs one step of it,
 * and a later EndFrame passes the built scene to the world through Activate. LoadNow goes through
 * the same stages in a single call. While a step runs, the world is told which scene is being
 * built, and this is cleared again even when the builder throws.
 */
#include "platform/scenes/SceneManager.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

SceneManager& SceneManager::Of(World& world) {
  if (auto* m = world.GetSystem<SceneManager>()) return *m;
  return world.AddSystem<SceneManager>(world);
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  // Registering an index again replaces its earlier entry, so Find has at most one match.
  std::erase_if(entries_, [&](const Entry& e) { return e.buildIndex == buildIndex; });
  entries_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool SceneManager::HasScene(int buildIndex) const { return Find(buildIndex) != nullptr; }

const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.buildIndex == buildIndex; });
  // The pointer leads into entries_, so it must not be kept across a call to Register.
  return it == entries_.end() ? nullptr : &*it;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(int buildIndex) {
  auto operation = std::make_shared<AsyncOperation>();
  operation->buildIndex = buildIndex;
  const Entry* entry = Find(buildIndex);
  if (!entry) {
    // The operation comes back already done, so a caller waiting for isDone does not wait forever.
    // A load under way is left alone.
    Log::Warning("scene " + std::to_string(buildIndex) + " is not in the build; staying here");
    operation->progress = 1.0f;
    operation->isDone = true;
    return operation;
  }
  if (pending_)
    Log::Info("scene load of " + std::to_string(pending_->operation->buildIndex) + " abandoned for " +
              std::to_string(buildIndex));
  pending_ = std::make_unique<Pending>();
  pending_->operation = operation;
  pending_->scene = world_.NewScene(entry->name, buildIndex);
  // A coroutine builder starts suspended, so none of its body runs until the first Step. It works
  // on the scene by reference, which is why Pending holds both together.
  pending_->build = entry->builder(*pending_->scene);
  return operation;
}

void SceneManager::LoadNow(int buildIndex) {
  LoadAsync(buildIndex);
  if (!pending_) return;
  world_.SetBuildingScene(pending_->scene.get());
  try {
    while (pending_->build.Step()) {
    }
  } catch (...) {
    world_.SetBuildingScene(nullptr);
    pending_.reset();
    throw;
  }
  world_.SetBuildingScene(nullptr);
  Activate();
}

const Scene* SceneManager::BuiltScene(const AsyncOperation& operation) const {
  return pending_ && pending_->built && pending_->operation.get() == &operation ? pending_->scene.get()
                                                                                : nullptr;
}

void SceneManager::EndFrame() {
  if (!pending_) return;
  // Tested before stepping, so a scene finished in this call waits for the next one and callers
  // can see progress at 0.9.
  if (pending_->built) {
    if (pending_->operation->allowSceneActivation) Activate();
    return;
  }
  Pending& p = *pending_;
  world_.SetBuildingScene(p.scene.get());
  bool more = false;
  try {
    more = p.build.Step();
  } catch (...) {
    world_.SetBuildingScene(nullptr);
    // A coroutine that threw counts as done, so if the load were kept, the next Step would return
    // false and the half-built scene would be taken as finished.
    pending_.reset();
    throw;
  }
  world_.SetBuildingScene(nullptr);
  if (more) {
    // A builder that reports 0.5 shows as 0.45; the clamp keeps its fractions from passing 0.9.
    p.operation->progress = std::clamp(p.build.progress(), 0.0f, 1.0f) * 0.9f;
  } else {
    p.operation->progress = 0.9f;
    p.built = true;
  }
}

void SceneManager::Activate() {
  // Taking the load out of pending_ first means that a load started during ActivateScene would not
  // be overwritten or dropped here.
  std::unique_ptr<Pending> p = std::move(pending_);
  world_.ActivateScene(std::move(p->scene));
  p->operation->progress = 1.0f;
  p->operation->isDone = true;
  Log::Info("scene " + std::to_string(p->operation->buildIndex) + " loaded");
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Of(World::Current()).LoadAsync(buildIndex);
}

int SceneManager::GetActiveSceneBuildIndex() { return World::Current().activeScene().buildIndex(); }

}  // namespace platform
