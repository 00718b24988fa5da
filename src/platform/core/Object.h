#pragma once
#include <memory>

namespace platform {

// Base of everything a Ref<T> can point at (game objects and their components).
// Each object owns a liveness token; Refs hold it weakly, so they read empty the moment
// the object is deleted, and never dangle.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<char>& LifeToken() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

}  // namespace platform
