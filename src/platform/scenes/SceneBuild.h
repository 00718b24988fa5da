#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

// A scene builder that can be spread over frames: a coroutine that builds a piece of the
// scene and then `co_yield`s how far it has come (a fraction in [0, 1)). The scene manager
// resumes it once per frame, so a loading bar really moves.
class SceneBuild {
 public:
  struct promise_type {
    float progress = 0.0f;
    std::exception_ptr error;
    SceneBuild get_return_object() { return SceneBuild(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(float fraction) noexcept {
      progress = fraction;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  SceneBuild() = default;
  explicit SceneBuild(Handle h) : handle_(h) {}
  SceneBuild(SceneBuild&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  SceneBuild& operator=(SceneBuild&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;
  ~SceneBuild() {
    if (handle_) handle_.destroy();
  }

  // Runs the next piece; returns false once the builder has finished. Rethrows a builder's
  // exception (a broken data file, say) to the caller.
  bool Step() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, {}));
    return !handle_.done();
  }
  float progress() const { return handle_ ? handle_.promise().progress : 1.0f; }

 private:
  Handle handle_{};
};

}  // namespace platform
