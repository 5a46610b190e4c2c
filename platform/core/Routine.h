#pragma once
// Routines: work that runs over several frames, written as C++20 coroutines.
//
//   engine::Routine Blink(GameObject& o) {
//     for (;;) { o.SetActive(!o.activeSelf()); co_await engine::WaitForSeconds(0.5f); }
//   }
//   component.StartRoutine(Blink(obj));
//
// A routine runs at once until its first wait. The world then resumes it (see World.h for the
// order within a frame): NextFrame and WaitForSeconds/WaitUntil from the next frame's routine step on,
// WaitForEndOfFrame after the current frame was drawn. `co_await OtherRoutine()` runs a nested routine
// to its end. Routines stop when their component is destroyed or its object deactivated.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"
#include "platform/core/Time.h"

namespace engine {

// The shared state of one running routine and all routines nested in it.
struct RoutineState {
  enum class Wait { None, NextFrame, Seconds, EndOfFrame, Until };
  Wait wait = Wait::None;
  GameSeconds resumeAt;              // for Seconds
  std::function<bool()> predicate;   // for Until
  std::int64_t waitPhase = 0;        // world phase in which the wait began
  std::int64_t waitFrame = 0;        // frame in which the wait began
  coro::coroutine_handle<> current;  // innermost suspended coroutine
  bool finished = false;
  std::exception_ptr error;  // an exception that ended the outermost routine
  // Set by the world when it resumes; read by the awaiters.
  GameSeconds now;
  std::int64_t phase = 0;
  std::int64_t frame = 0;

  void BeginWait(Wait kind, coro::coroutine_handle<> h) {
    wait = kind;
    waitPhase = phase;
    waitFrame = frame;
    current = h;
  }
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    coro::coroutine_handle<> parent;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.parent) return p.parent;
        if (p.state) {
          p.state->finished = true;
          p.state->error = p.error;
        }
        return coro::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(coro::coroutine_handle<promise_type> h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(_handle); }
  bool done() const { return !_handle || _handle.done(); }
  coro::coroutine_handle<promise_type> handle() const { return _handle; }

  // Awaiting a routine from another one runs it to its end.
  bool await_ready() const noexcept { return done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> parent) noexcept {
    _handle.promise().state = parent.promise().state;
    _handle.promise().parent = parent;
    return _handle;
  }
  void await_resume() const {
    if (_handle && _handle.promise().error) std::rethrow_exception(_handle.promise().error);
  }

 private:
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  coro::coroutine_handle<promise_type> _handle;
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
inline RoutineState& StateOf(coro::coroutine_handle<Routine::promise_type> h) {
  return *h.promise().state;
}
}  // namespace detail

// Resumes in the next frame.
struct NextFrame : detail::WaitBase {
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const {
    detail::StateOf(h).BeginWait(RoutineState::Wait::NextFrame, h);
  }
};

// Resumes once `seconds` of game time have passed (checked once per frame).
struct WaitForSeconds : detail::WaitBase {
  double seconds;  // on the game clock
  explicit WaitForSeconds(double s) : seconds(s) {}
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const {
    auto& s = detail::StateOf(h);
    s.resumeAt = s.now + seconds;
    s.BeginWait(RoutineState::Wait::Seconds, h);
  }
};

// Resumes after the current frame has been drawn.
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const {
    detail::StateOf(h).BeginWait(RoutineState::Wait::EndOfFrame, h);
  }
};

// Resumes in the first frame (from the next one on) in which `predicate` holds.
struct WaitUntil : detail::WaitBase {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    auto& s = detail::StateOf(h);
    s.predicate = std::move(predicate);
    s.BeginWait(RoutineState::Wait::Until, h);
  }
};

}  // namespace engine
