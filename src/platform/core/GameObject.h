#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class Scene;
class Transform;
class World;

// A scene object: name, tag, layer (0..31), its own active flag, a Transform and
// components. Owned by its Scene; never deleted by hand (use Destroy).
class GameObject final : public Object {
 public:
  ~GameObject() override;

  // Creates an object in the scene being built, else in the current World's active scene
  // (or, with a parent, in the parent's scene).
  static GameObject& Create(std::string name, Transform* parent = nullptr);
  // First object with this name that is active in the hierarchy; nullptr if none.
  static GameObject* Find(std::string_view name);
  // Deferred: the object goes after this frame's updates (OnDisable, then OnDestroy).
  static void Destroy(GameObject& object);
  static void Destroy(Component& component);
  // Root objects only: the object and its hierarchy stay when another scene replaces this one.
  static void DontDestroyOnLoad(GameObject& object);

  std::string_view Name() const { return name_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool on);
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  World& world() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyRequested()) continue;
      if (auto* t = As<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyRequested()) continue;
      if (auto* t = As<T>(c.get())) out.push_back(t);
    }
  }
  // Depth-first: this object first, then its children in order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit([&](const GameObject& g) {
      if (found) return false;
      if (!includeInactive && !g.ActiveInHierarchy()) return false;
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Visit([&](const GameObject& g) {
      if (!includeInactive && !g.ActiveInHierarchy()) return false;
      g.GetComponents(out);
      return true;
    });
    return out;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // dynamic_cast<T*>, cheaper for a final T: nothing derives from it, so only a component
  // of exactly that type is one (a type comparison instead of a walk of the hierarchy).
  // Every component class lives in this one executable, where each type has exactly one
  // type_info object: comparing addresses suffices (type_info's == would compare the names
  // of every other type it meets).
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T> && !std::is_const_v<T>) {
      return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

 private:
  friend class Scene;
  friend class World;
  friend class Transform;
  GameObject(std::string name, Scene& scene);

  void Attach(std::unique_ptr<Component> component);
  // Calls visit(object) depth-first; visit returns false to skip that object's children.
  template <class F>
  void Visit(F&& visit) const;
  void RefreshHierarchy();  // after an activation change of this object or an ancestor
  void RemoveComponent(Component* component);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Scene* scene_;
  Transform* transform_ = nullptr;  // components_[0]
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform

#include "platform/core/Transform.h"

namespace platform {

template <class F>
void GameObject::Visit(F&& visit) const {
  if (!visit(*this)) return;
  const Transform& t = *transform_;
  for (std::size_t i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().Visit(visit);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace platform
