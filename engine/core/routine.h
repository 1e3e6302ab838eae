// Routines: C++20 coroutines that wait and resume on a component, driven by the frame loop.
//
//   Routine Blink(Behaviour& self) {
//     for (;;) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   handle_ = StartRoutine(Blink(*this));
//
// A routine runs at once up to its first wait. It is resumed after the frame's updates, never
// after it has finished, and it is destroyed (its locals run their destructors) when stopped or
// when its owner is destroyed or deactivated.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Behaviour;
struct RoutineState;

enum class RoutineStatus { Running, Succeeded, Failed, Aborted };

namespace detail {
struct Wait {
  enum class Kind { None, Frame, Scaled, Realtime, Until, Child } kind = Kind::None;
  double until = 0.0;
  long long frame = 0;  // the frame the wait started in; nothing resumes in that frame
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> child;
};
}  // namespace detail

/// The return type of a routine body.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::exception_ptr error;
    detail::Wait wait;
    RoutineState* state = nullptr;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Awaiting a routine starts it as a nested routine and resumes when it has finished.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

/// A started routine, for stopping it or asking whether it still runs. Empty handles are fine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  RoutineStatus Status() const;
  /// Stops the routine (no-op when it has finished or was never started).
  void Stop();
  explicit operator bool() const { return IsRunning(); }

  /// Awaiting a handle resumes once that routine is no longer running.
  bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;  // kept so a finished routine still reports how it ended
};

// [SECTION] awaitables
/// Waits `seconds` of scaled game time (at least until the next frame).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Waits `seconds` of unscaled real time (at least until the next frame).
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Resumes in the first later frame in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Resumes in the first later frame in which the condition no longer holds.
struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Runs every routine of one engine. Owned by the engine; components use StartRoutine.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `r` on `owner` and runs it to its first wait. Returns an empty handle when it ends at once.
  RoutineHandle Start(Routine r, Behaviour* owner);
  /// Resumes every routine whose wait is over (once per frame, after the updates).
  void Tick();
  void StopAll(const Behaviour* owner);
  void StopEverything();
  int RunningCount() const;

  // Internal: used by the awaitables.
  bool StartChild(Routine::Handle child, Routine::Handle parent);
  void Stop(RoutineState& s);

 private:
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  std::vector<std::shared_ptr<RoutineState>> routines_;
  int ticking_ = 0;
};

}  // namespace eng
