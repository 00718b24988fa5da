/*
 * Owns a scene's objects in a flat list in creation order, with a second list that gives the
 * sibling order of root objects. Objects change scene through Adopt, which takes the owning
 * pointer from the old scene's Release, so their addresses stay the same.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

Scene::Scene(World& world, std::string name, int buildIndex)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex) {
  objects_.reserve(64);
}

Scene::~Scene() {
  // Children before parents, so no transform points at a deleted parent.
  roots_.clear();
  while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), *this));
  GameObject& object = *owned;
  objects_.push_back(std::move(owned));
  world_->MarkStructureChanged();
  if (parent) {
    // With false the local values are kept, so the new object starts at its parent's origin.
    object.transform().SetParent(parent, false);  // may move it into the parent's scene
  } else {
    AddRoot(object);
  }
  return object;
}

void Scene::AddRoot(GameObject& object) {
  if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) roots_.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
}

std::size_t Scene::RootIndex(const GameObject& object) const {
  return static_cast<std::size_t>(std::find(roots_.begin(), roots_.end(), &object) - roots_.begin());
}

void Scene::SetRootIndex(GameObject& object, std::size_t index) {
  RemoveRoot(object);
  // Clamped after the removal: with three roots, index 9 becomes 2, the last place.
  index = std::min(index, roots_.size());
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), &object);
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  RemoveRoot(object);
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const std::unique_ptr<GameObject>& o) { return o.get() == &object; });
  // Null tells the caller that this scene does not own the object.
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  world_->MarkStructureChanged();
  return owned;
}

void Scene::Adopt(GameObject& object) {
  Scene& from = object.scene();
  if (&from == this) return;
  // The hierarchy is listed first because ownership is flat: every descendant has its own entry to
  // move.
  std::vector<GameObject*> subtree;
  object.Visit([&](const GameObject& g) {
    subtree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (GameObject* g : subtree) {
    std::unique_ptr<GameObject> owned = from.Release(*g);
    if (!owned) continue;
    owned->scene_ = this;
    objects_.push_back(std::move(owned));
  }
  world_->MarkStructureChanged();
  // When SetParent calls this the parent is already set, so the object does not become a root
  // here.
  if (!object.transform().parent()) AddRoot(object);
}

}  // namespace platform
