#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

// Base of everything a Ref<T> can point at (game objects and their components).
// Each object owns a liveness token; Refs hold it weakly, so they read empty the moment
// the object is deleted, and never dangle.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)), serial_(nextSerial_.fetch_add(1, std::memory_order_relaxed)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<char>& LifeToken() const { return life_; }
  // Never the same for two objects of a process, unlike an address, which a new object may
  // take over from a destroyed one (what tells "replaced" from "the same").
  std::uint64_t serial() const { return serial_; }

 private:
  std::shared_ptr<char> life_;
  std::uint64_t serial_;
  static inline std::atomic<std::uint64_t> nextSerial_{1};
};

}  // namespace platform
