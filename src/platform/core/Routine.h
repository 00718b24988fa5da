#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class Behaviour;

// What a timed routine can wait for (co_await ...).
struct Seconds {  // scaled game time: pausing (time scale 0) freezes the wait
  float value = 0.0f;
};
struct RealSeconds {  // unscaled time: wall-clock in a window, simulated when headless
  float value = 0.0f;
};
struct NextFrame {};      // resumes in the next frame's routine phase
struct EndOfFrame {};     // resumes after rendering (headless: after LateUpdate)
struct NextFixedStep {};  // resumes after the next fixed step's physics and callbacks
struct WaitUntil {        // polled once per frame in the routine phase, from the next frame
  std::function<bool()> condition;
};

enum class WaitKind : std::uint8_t { None, Frame, Scaled, Real, EndOfFrame, FixedStep, Until };

struct RoutineHandle {
  std::uint32_t id = 0;  // 0: no routine
  explicit operator bool() const { return id != 0; }
};

// A timed routine: a C++20 coroutine owned by a Behaviour (Behaviour::StartRoutine).
// Created suspended; starting it runs it synchronously up to its first wait.
// co_await of another Routine starts it as a child of the same owner and resumes the
// caller in the frame after the child has finished (at once if it finished synchronously).
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    promise_type* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) const noexcept {}
    void await_resume() const noexcept {}
  };
  struct ChildAwaiter {
    Handle child;
    promise_type* parent;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle self);  // false: the child finished synchronously
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double target = 0.0;          // seconds to wait (Scaled, Real)
    double elapsed = 0.0;         // seconds counted so far
    std::uint64_t waitFrame = 0;  // frame in which the wait began
    std::uint64_t waitPhase = 0;  // phase sequence number at which the wait began
    std::function<bool()> until;
    Behaviour* owner = nullptr;

    // Routine frames come from a pool of freed frames (by size, in 64-byte steps up to
    // 4 KiB), so starting routines while riding does not reach the heap once the pool
    // holds a frame of each size in use.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { throw; }

    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(RealSeconds s);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(NextFixedStep);
    WaitAwaiter await_transform(WaitUntil w);
    ChildAwaiter await_transform(Routine child);

    // Records the wait this routine is about to suspend on.
    WaitAwaiter Begin(WaitKind kind, double seconds);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

}  // namespace platform
