#include "platform/core/GameObject.h"

#include <deque>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace platform {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

// Components go in reverse order of addition; the hierarchy is not touched here (the
// World detaches an object before deleting it, and a whole scene goes at once).
GameObject::~GameObject() {
  while (!components_.empty()) components_.pop_back();
}

World& GameObject::world() const { return scene_->world(); }

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }

void GameObject::Destroy(GameObject& object) { object.world().Destroy(object); }

void GameObject::Destroy(Component& component) { component.gameObject().world().Destroy(component); }

void GameObject::DontDestroyOnLoad(GameObject& object) { object.world().DontDestroyOnLoad(object); }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("layer " + std::to_string(layer) + " is outside 0..31 on " + name_);
    return;
  }
  layer_ = layer;
}

bool GameObject::ActiveInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  world().MarkStructureChanged();
  RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
  // Snapshot first: callbacks may add, remove or reparent objects (and switch others on or
  // off, which nests this call). The snapshots are kept per nesting depth and reused, so
  // switching an object on or off does not allocate once the buffers have grown; a deque
  // keeps outer snapshots in place when a deeper one is added.
  static thread_local std::deque<std::vector<Ref<Component>>> snapshots;
  static thread_local std::size_t depth = 0;
  if (snapshots.size() <= depth) snapshots.emplace_back();
  std::vector<Ref<Component>>& snapshot = snapshots[depth];
  struct Nest {
    std::vector<Ref<Component>>& snapshot;
    std::size_t& depth;
    ~Nest() {
      snapshot.clear();
      --depth;
    }
  } nest{snapshot, ++depth};
  Visit([&](const GameObject& g) {
    for (const auto& c : g.components_) snapshot.emplace_back(c.get());
    return true;
  });
  for (Ref<Component>& c : snapshot) {
    if (Component* comp = c.get()) comp->RefreshActivation();
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  world().MarkStructureChanged();
  c->RefreshActivation();
}

void GameObject::RemoveComponent(Component* component) {
  std::erase_if(components_, [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
  world().MarkStructureChanged();
}

}  // namespace platform
