#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

// The only way to hold another object: reads as empty (nullptr) once its object has been
// destroyed, including when its whole World is gone. Cheap to copy; not thread-safe beyond
// the single game thread.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* p) : ptr_(p) {   // NOLINT(google-explicit-constructor)
    if (p) life_ = static_cast<const Object*>(p)->LifeToken();
  }
  Ref(T& p) : Ref(&p) {}  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::weak_ptr<char> life_;
  T* ptr_ = nullptr;
};

}  // namespace platform
