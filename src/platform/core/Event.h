#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A multicast callback: listeners are called in the order they subscribed, synchronously.
// A listener may unsubscribe itself or others while being called.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_) {
      if (l.id == id) l.fn = nullptr;
    }
    if (depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    if (depth_ == 0) listeners_.clear();
  }
  bool HasListeners() const {
    for (const auto& l : listeners_) {
      if (l.fn) return true;
    }
    return false;
  }
  void Invoke(Args... args) {
    ++depth_;
    const std::size_t n = listeners_.size();  // those added meanwhile wait for the next call
    for (std::size_t i = 0; i < n; ++i) {
      if (listeners_[i].fn) {
        Listener fn = listeners_[i].fn;  // the vector may grow while it runs
        fn(args...);
      }
    }
    if (--depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace platform
