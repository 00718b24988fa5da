#pragma once
#include <functional>
#include <string>

namespace platform {

class GameObject;

// A builder of an object tree: World::Instantiate creates a root object named `name`, places
// it, runs `build` on it and then wakes the whole tree.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace platform
