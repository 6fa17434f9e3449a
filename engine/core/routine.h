// Timed routines: C++20 coroutines that a component starts and the world resumes.
//
//   engine::Routine three() {
//     co_await engine::wait_game(0.5f);
//     ...
//   }
//   start_routine(three());
//
// A routine runs synchronously up to its first wait. Every wait resumes at the earliest in the
// next frame's routine pass. A routine stops when its component is disabled, its object is
// deactivated or its scene unloads.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Component;
class World;

class Routine {
 public:
  enum class Wait { None, Frame, Game, Real };
  struct promise_type {
    World* world = nullptr;
    Wait wait = Wait::None;
    double until = 0;     // game or real time at which the wait ends
    uint64_t frame = 0;   // frame in which the wait began
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Give up ownership of the coroutine (the world takes it).
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_{};
};

/// Awaitable that suspends a routine for a time or a frame.
struct WaitAwaiter {
  Routine::Wait kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

/// Wait this many seconds of game (scaled) time; at time scale 0 the wait never ends.
inline WaitAwaiter wait_game(float seconds) { return {Routine::Wait::Game, seconds}; }
/// Wait this many seconds of real (unscaled) time.
inline WaitAwaiter wait_real(float seconds) { return {Routine::Wait::Real, seconds}; }
/// Wait until the next frame's routine pass.
inline WaitAwaiter next_frame() { return {Routine::Wait::Frame, 0.0f}; }

}  // namespace engine
