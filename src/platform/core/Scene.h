#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GameObject;
class Transform;
class World;

// A set of objects that is loaded and replaced as a whole. A scene is "live" once it is the
// World's active scene (or its persistent scene); objects of a scene that is still being
// built get Awake and OnEnable only when the scene goes live.
class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool live() const { return live_; }
  World& world() const { return *world_; }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Root objects in sibling order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t objectCount() const { return objects_.size(); }

 private:
  friend class World;
  friend class Transform;
  friend class GameObject;
  void Adopt(GameObject& object);  // moves the object and its hierarchy into this scene
  std::unique_ptr<GameObject> Release(GameObject& object);
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);
  std::size_t RootIndex(const GameObject& object) const;
  void SetRootIndex(GameObject& object, std::size_t index);
  void SetLive(bool live) { live_ = live; }

  World* world_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

}  // namespace platform
