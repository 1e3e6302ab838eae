#include "engine/core/routine.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>

namespace eng {

/// One started routine. Shared by the scheduler and weakly by handles.
struct RoutineState {
  Routine::Handle handle;
  // Held strongly: the tick asks it every frame, and a lifetime outlives its object by design.
  std::shared_ptr<detail::Lifetime> ownerLife;
  const Behaviour* owner = nullptr;
  RoutineStatus status = RoutineStatus::Running;
  RoutineState* parent = nullptr;  // waiting for this one to finish
  RoutineScheduler* scheduler = nullptr;
  bool executing = false;  // inside resume(): a stop must wait for the next suspension
};

namespace {
TimeState& T() { return Engine::Current().time(); }

void SetWait(Routine::Handle h, detail::Wait w) {
  w.frame = T().frameCount;
  h.promise().wait = std::move(w);
}

bool WaitOver(const detail::Wait& w) {
  const TimeState& t = T();
  using K = detail::Wait::Kind;
  if (w.kind == K::None) return true;
  if (t.frameCount <= w.frame) return false;
  switch (w.kind) {
    case K::None:
    case K::Frame: return true;
    case K::Scaled: return t.time >= w.until - 1e-9;
    case K::Realtime: return t.unscaledTime >= w.until - 1e-9;
    case K::Until: return w.predicate();
    case K::Child: return !w.child || w.child->status != RoutineStatus::Running;
  }
  return true;
}
}  // namespace

// [SECTION] Routine

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  RoutineScheduler* s = parent.promise().state ? parent.promise().state->scheduler : nullptr;
  if (!s) {
    Log::Error("A nested routine was awaited outside a started routine");
    return false;
  }
  return s->StartChild(Release(), parent);
}

// [SECTION] awaitables

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  SetWait(h, {detail::Wait::Kind::Scaled, T().time + seconds, 0, {}, {}});
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  SetWait(h, {detail::Wait::Kind::Realtime, T().unscaledTime + seconds, 0, {}, {}});
}
void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, {detail::Wait::Kind::Frame, 0, 0, {}, {}}); }
void WaitUntil::await_suspend(Routine::Handle h) const {
  SetWait(h, {detail::Wait::Kind::Until, 0, 0, condition, {}});
}
void WaitWhile::await_suspend(Routine::Handle h) const {
  auto c = condition;
  SetWait(h, {detail::Wait::Kind::Until, 0, 0, [c] { return !c(); }, {}});
}

// [SECTION] handle

bool RoutineHandle::IsRunning() const { return state_ && state_->status == RoutineStatus::Running; }
RoutineStatus RoutineHandle::Status() const { return state_ ? state_->status : RoutineStatus::Aborted; }
void RoutineHandle::Stop() {
  if (state_ && state_->status == RoutineStatus::Running) state_->scheduler->Stop(*state_);
}
void RoutineHandle::await_suspend(Routine::Handle h) const {
  std::weak_ptr<RoutineState> weak = state_;
  SetWait(h, {detail::Wait::Kind::Until, 0, 0, [weak] {
                auto s = weak.lock();
                return !s || s->status != RoutineStatus::Running;
              }, {}});
}

// [SECTION] scheduler

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine r, Behaviour* owner) {
  Routine::Handle h = r.Release();
  if (!h) return {};
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = owner;
  if (owner) s->ownerLife = owner->lifetime();
  s->scheduler = this;
  h.promise().state = s.get();
  routines_.push_back(s);
  Resume(*s);
  return RoutineHandle(s);
}

bool RoutineScheduler::StartChild(Routine::Handle child, Routine::Handle parent) {
  RoutineState* ps = parent.promise().state;
  auto s = std::make_shared<RoutineState>();
  s->handle = child;
  s->owner = ps->owner;
  s->ownerLife = ps->ownerLife;
  s->scheduler = this;
  child.promise().state = s.get();
  routines_.push_back(s);
  s->parent = ps;
  detail::Wait w;
  w.kind = detail::Wait::Kind::Child;
  w.child = s;
  w.frame = -1;  // the parent may go on in the same frame the child ends
  parent.promise().wait = std::move(w);
  Resume(*s);
  // Finished at once: do not suspend the parent at all.
  if (s->status != RoutineStatus::Running) {
    parent.promise().wait = {};
    return false;
  }
  return true;
}

void RoutineScheduler::Resume(RoutineState& s) {
  if (s.status != RoutineStatus::Running || !s.handle) return;
  s.handle.promise().wait = {};
  s.executing = true;
  s.handle.resume();
  s.executing = false;
  if (s.status == RoutineStatus::Aborted) {
    // Stopped from inside its own body: the frame can go now that it is suspended.
    s.handle.destroy();
    s.handle = {};
    return;
  }
  if (s.handle.done()) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  auto& p = s.handle.promise();
  if (p.error) {
    s.status = RoutineStatus::Failed;
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Log::Error("Exception in routine: {}", e.what());
    } catch (...) {
      Log::Error("Exception in routine: unknown exception");
    }
  } else {
    s.status = RoutineStatus::Succeeded;
  }
  s.handle.destroy();
  s.handle = {};
  RoutineState* parent = s.parent;
  s.parent = nullptr;
  // A parent that waited for this routine goes on right away, as if the child had returned.
  if (parent && parent->status == RoutineStatus::Running && parent->handle && !parent->executing &&
      parent->handle.promise().wait.kind == detail::Wait::Kind::Child && parent->handle.promise().wait.child.get() == &s) {
    parent->handle.promise().wait = {};
    Resume(*parent);
  }
}

void RoutineScheduler::Stop(RoutineState& s) {
  if (s.status != RoutineStatus::Running) return;
  s.status = RoutineStatus::Aborted;
  // The nested routine this one waits for dies with it.
  if (s.handle) {
    auto child = s.handle.promise().wait.child;
    if (child) {
      child->parent = nullptr;
      Stop(*child);
    }
    if (!s.executing) {
      s.handle.destroy();
      s.handle = {};
    }
  }
  if (RoutineState* parent = s.parent) {
    // Stopped from outside while a parent waits: the parent goes on next frame.
    s.parent = nullptr;
    if (parent->handle) {
      auto& w = parent->handle.promise().wait;
      if (w.kind == detail::Wait::Kind::Child && w.child.get() == &s) {
        w = {};
        w.kind = detail::Wait::Kind::Frame;
        w.frame = T().frameCount;
      }
    }
  }
}

void RoutineScheduler::Tick() {
  ++ticking_;
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // The list only shrinks after the walk (see StopEverything), so the state outlives this step
    // without a reference of our own.
    RoutineState* s = routines_[i].get();
    if (s->status != RoutineStatus::Running) continue;
    if (s->owner && !s->ownerLife->target) {
      Stop(*s);
      continue;
    }
    const detail::Wait& wait = s->handle.promise().wait;
    if (wait.kind == detail::Wait::Kind::Child) continue;  // resumed by the child
    bool over = false;
    // Only a condition of the routine's own can throw.
    if (wait.kind == detail::Wait::Kind::Until)
      Engine::InvokeSafely("routine wait condition", [&] { over = WaitOver(wait); });
    else
      over = WaitOver(wait);
    if (over) Resume(*s);
  }
  --ticking_;
  if (ticking_ == 0)
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->status != RoutineStatus::Running; });
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->owner == owner && s->status == RoutineStatus::Running) Stop(*s);
  }
}

void RoutineScheduler::StopEverything() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->status == RoutineStatus::Running) Stop(*s);
  }
  // During a walk the stopped ones go when it ends.
  if (ticking_ == 0) routines_.clear();
}

int RoutineScheduler::RunningCount() const {
  int n = 0;
  for (auto& s : routines_)
    if (s->status == RoutineStatus::Running) ++n;
  return n;
}

}  // namespace eng
