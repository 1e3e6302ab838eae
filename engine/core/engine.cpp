/*
 * Drives the frame loop and takes objects and behaviours through their lifecycle. Frame advances
 * time, then runs hooks, pending Start calls, fixed steps, Update, routines, LateUpdate, rendering
 * hooks and queued destruction in a fixed order. Behaviours get a sequence number on registration
 * and join the start list and the per-frame call lists when enabled. Leaving a list only blanks
 * the entry, because a callback may do so while the list is being walked; ProcessDestroys closes
 * the gaps near the end of the frame. A static slot holds the current engine, which Frame sets for
 * its duration and then restores.
 */
#include "engine/core/engine.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace eng {
namespace {
Engine*& CurrentSlot() {
  static Engine* current = nullptr;
  return current;
}
}  // namespace

double RealClock::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // Engines can nest: the destructor puts this one back, so the engine created last should be
  // destroyed first.
  previous_ = CurrentSlot();
  CurrentSlot() = this;
  if (config_.testClock) {
    auto c = std::make_unique<TestClock>();
    testClock_ = c.get();
    clock_ = std::move(c);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  // The first frame's delta is measured from here.
  lastClock_ = clock_->Now();
  uint32_t seed = config_.seed;
  // Seed 0 asks for a seed taken from the clock; other values give a repeatable start.
  if (seed == 0) seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::InitState(seed);
  Application::Configure(config_.persistentDataPath);
  Input::Reset();
  scenes_ = std::make_unique<SceneManager>(*this);
  // A new engine may sit where an old one was: lookups by type must not trust their lists.
  detail::TypeList::Forget();
}

Engine::~Engine() {
  Application::NotifyQuitting();
  // Stopped before the objects go, so that no routine outlives the things it works on.
  routines_.StopEverything();
  // Objects go first (their OnDestroy may still use services), roots before children.
  std::vector<GameObject*> roots;
  // Only roots are collected, since DestroyTree takes the children along.
  for (auto& o : objects_)
    if (!o->transform().parent()) roots.push_back(o.get());
  for (GameObject* r : roots) DestroyTree(r);
  objects_.clear();
  detail::TypeList::Forget();
  startList_.clear();
  for (auto& v : callLists_) v.clear();
  // Scenes and services outlast the objects, whose OnDestroy may use them. Services are then
  // removed from the back, last one first.
  scenes_.reset();
  while (!services_.empty()) services_.pop_back();
  Input::Reset();
  CurrentSlot() = previous_;
}

Engine& Engine::Current() { return *CurrentSlot(); }
Engine* Engine::TryCurrent() { return CurrentSlot(); }

// Call only from inside a catch handler: the bare throw rethrows the exception being handled, to
// sort it by type, and would terminate the program if there were none.
void Engine::LogEscaped(const char* what) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("{}: {}", what, e.what());
  } catch (...) {
    Log::Error("{}: unknown exception", what);
  }
}

// [SECTION] frame loop

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quitRequested_; ++i) {
    if (testClock_) testClock_->Advance(config_.frameSeconds);
    Frame();
  }
}

void Engine::RunFor(double seconds) {
  if (testClock_) {
    // The small subtraction absorbs rounding: a quotient of 3.0000000000000004 stays 3 frames
    // instead of becoming 4.
    int frames = static_cast<int>(std::ceil(seconds / config_.frameSeconds - 1e-9));
    RunFrames(frames);
    return;
  }
  double end = clock_->Now() + seconds;
  while (clock_->Now() < end && !quitRequested_) Frame();
}

// Real time counts in full, but game time is clamped first and scaled second. With a maximum of
// 0.1 and a time scale of 0.5, a real delta of 0.5 adds 0.5 to realtimeSinceStartup, 0.1 to
// unscaledTime and 0.05 to time and the accumulator.
void Engine::AdvanceTime(double realDelta) {
  TimeState& t = time_;
  if (suspended_) realDelta = 0.0;
  realDelta = std::max(0.0, realDelta);
  t.realtimeSinceStartup += realDelta;
  double clamped = std::min(realDelta, static_cast<double>(t.maximumDeltaTime));
  t.unscaledDeltaTime = static_cast<float>(clamped);
  t.unscaledTime += clamped;
  t.deltaTime = static_cast<float>(clamped * t.timeScale);
  t.time += clamped * t.timeScale;
  t.accumulator += clamped * t.timeScale;
}

template <class Call>
void Engine::RunCallbacks(int list, Call call) {
  // The list argument is 1-based. The walk goes by index, as an insertion may reallocate the
  // vector, and its state lives in walk_ so that EnterCallLists can correct it. The outer walk is
  // saved and restored in case a callback starts another one.
  std::vector<Listed>& v = callLists_[static_cast<size_t>(list - 1)];
  const Walk outer = walk_;
  // Added during the walk: from the next frame.
  walk_ = {list - 1, 0, v.size(), nextSeq_};
  for (; walk_.index < walk_.end; ++walk_.index) {
    Behaviour* b = v[walk_.index].b;
    if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
    try {
      call(b);
    } catch (const std::exception& e) {
      Log::Error("{}: {}", b->TypeName(), e.what());
    } catch (...) {
      Log::Error("{}: unknown exception", b->TypeName());
    }
  }
  walk_ = outer;
}

void Engine::StartPending() {
  std::vector<Behaviour*>& v = startList_;
  // Behaviours queued by a Start call lie beyond n and wait for the next StartPending. Skipped
  // ones keep their slot.
  size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = v[i];
    if (!b || b->started_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
    // Marked as started and taken off the list before Start runs, so a nested pass cannot start it
    // twice.
    b->started_ = true;
    v[i] = nullptr;
    b->startSlot_ = -1;
    behavioursDirty_ = true;
    InvokeSafely(b->TypeName(), [b] { b->Start(); });
  }
}

// Closes the gaps left by behaviours that went out of use. {A, null, C} becomes {A, C}, and C's
// startSlot_ changes from 2 to 1; the slot must match the position, because OutOfUse blanks the
// entry it points to.
void Engine::CompactBehaviourLists() {
  if (!behavioursDirty_) return;
  size_t out = 0;
  for (Behaviour* b : startList_) {
    if (!b) continue;
    b->startSlot_ = static_cast<int32_t>(out);
    startList_[out++] = b;
  }
  startList_.resize(out);
  for (auto& v : callLists_) std::erase_if(v, [](const Listed& e) { return !e.b; });
  behavioursDirty_ = false;
}

namespace {
constexpr Behaviour::Callback kListCallbacks[3] = {Behaviour::kFixedUpdate, Behaviour::kUpdate, Behaviour::kLateUpdate};
}  // namespace

void Engine::EnterCallLists(Behaviour* b) {
  for (size_t k = 0; k < callLists_.size(); ++k) {
    if (!b->Overrides(kListCallbacks[k])) continue;
    std::vector<Listed>& v = callLists_[k];
    // Lists are sorted by sequence number, so a behaviour enabled again returns to its old place
    // in the call order, whether or not its hole has been compacted away.
    auto it = std::lower_bound(v.begin(), v.end(), b->seq_, [](const Listed& e, uint64_t s) { return e.seq < s; });
    const size_t at = static_cast<size_t>(it - v.begin());
    if (it != v.end() && it->seq == b->seq_) {
      it->b = b;  // its own hole, or listed already
      continue;
    }
    v.insert(it, Listed{b->seq_, b});
    // An insertion inside the range being walked shifts the entries after it. With index 2 and end
    // 5, inserting at 1 gives index 3 and end 6, so the current behaviour is not called twice.
    // Behaviours registered since the walk began sort past the end and leave it alone.
    if (walk_.list == static_cast<int>(k) && b->seq_ <= walk_.lastSeqBefore) {
      ++walk_.end;
      if (at <= walk_.index) ++walk_.index;
    }
  }
}

void Engine::LeaveCallLists(Behaviour* b) {
  for (size_t k = 0; k < callLists_.size(); ++k) {
    if (!b->Overrides(kListCallbacks[k])) continue;
    std::vector<Listed>& v = callLists_[k];
    auto it = std::lower_bound(v.begin(), v.end(), b->seq_, [](const Listed& e, uint64_t s) { return e.seq < s; });
    if (it != v.end() && it->seq == b->seq_ && it->b) {
      // Blanked, not erased, to keep the indices of a running walk valid.
      it->b = nullptr;
      behavioursDirty_ = true;
    }
  }
}

void Engine::RunHooks(Phase p) {
  // Hooks may add or remove hooks; iterate over a snapshot of ids (a reused buffer, so a frame
  // allocates nothing here).
  std::vector<HookId>& ids = hookScratch_[static_cast<size_t>(p)];
  ids.clear();
  for (auto& h : hooks_)
    if (h.phase == p) ids.push_back(h.id);
  for (HookId id : ids) {
    // Looked up again for each id, since an earlier hook may have removed this one.
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
    if (it == hooks_.end()) continue;
    // A copy, so a hook that removes itself does not destroy the function while it runs.
    auto fn = it->fn;
    InvokeSafely("engine hook", fn);
  }
}

void Engine::Frame() {
  Engine* saved = CurrentSlot();
  CurrentSlot() = this;
  ++time_.frameCount;
  double now = clock_->Now();
  AdvanceTime(now - lastClock_);
  lastClock_ = now;
  Input::BeginFrame();

  RunHooks(Phase::FrameBegin);
  scenes_->Update();
  StartPending();

  // Fixed steps from the accumulator; a step of 0 pauses physics without stalling the loop.
  TimeState& t = time_;
  if (t.fixedDeltaTime > 0.0f) {
    double frameTime = t.time;
    int guard = 0;
    // Runs as many whole steps as the accumulated time covers: 0.05 with a step of 0.02 gives two
    // steps and leaves 0.01 for later frames. The tolerance keeps rounding from delaying a step
    // that is due. At most 64 steps run per frame, and any excess stays in the accumulator.
    while (t.accumulator >= t.fixedDeltaTime - 1e-9 && guard++ < 64) {
      t.accumulator -= t.fixedDeltaTime;
      t.fixedTime += t.fixedDeltaTime;
      t.inFixedTimeStep = true;
      RunCallbacks(1, [](Behaviour* b) { b->FixedUpdate(); });
      RunHooks(Phase::FixedStep);
      t.inFixedTimeStep = false;
    }
    (void)frameTime;
  } else {
    // Dropped, so that restoring a positive step does not release a burst of saved-up steps.
    t.accumulator = 0.0;
  }

  // Catches behaviours enabled during the first pass or the fixed steps, so they start before this
  // frame's Update.
  StartPending();
  RunCallbacks(2, [](Behaviour* b) { b->Update(); });
  routines_.Tick();
  RunHooks(Phase::AfterRoutines);
  RunCallbacks(3, [](Behaviour* b) { b->LateUpdate(); });
  RunHooks(Phase::AfterLateUpdate);
  RunHooks(Phase::Render);
  // Comes after the Render hooks, so objects destroyed during this frame's callbacks still exist
  // when those run.
  ProcessDestroys();
  RunHooks(Phase::FrameEnd);
  Input::EndFrame();
  CurrentSlot() = saved;
}

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
  HookId id = nextHook_++;
  Hook h{id, phase, order, std::move(fn)};
  // Sorted by phase, then order; upper_bound keeps hooks that tie in the order they were added.
  auto it = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks_.insert(it, std::move(h));
  return id;
}

void Engine::RemoveHook(HookId id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

// [SECTION] objects and lifecycle

Scene* Engine::defaultSceneForNewObjects() { return &scenes_->GetActiveScene(); }

GameObject* Engine::NewObject(std::string name, Transform* parent, bool active) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), *this));
  GameObject* p = go.get();
  p->activeSelf_ = active;
  p->scene_ = defaultSceneForNewObjects();
  objects_.push_back(std::move(go));
  detail::TypeList::Added(this, p->transform_, true);
  if (parent) {
    p->transform_->parent_ = parent;
    parent->children_.push_back(p->transform_);
    ++Transform::childListChanges_;
    p->transform_->MarkDirty();
  }
  // An active object under an inactive parent is still inactive in the hierarchy.
  p->activeInHierarchy_ = active && (!parent || parent->gameObject().activeInHierarchy());
  return p;
}

void Engine::RegisterBehaviour(Behaviour* b) {
  // The lists are joined on enable: a behaviour that is not in use costs no frame anything.
  b->seq_ = ++nextSeq_;
}

void Engine::UnregisterBehaviour(Behaviour* b) {
  if (b->startSlot_ >= 0) {
    startList_[static_cast<size_t>(b->startSlot_)] = nullptr;
    b->startSlot_ = -1;
    behavioursDirty_ = true;
  }
  LeaveCallLists(b);
}

// Brings a behaviour into use: Awake once, then OnEnable if it is enabled. A disabled behaviour on
// an active object still gets its Awake. The flags are set before each callback, so a callback
// that leads back here does not run it again.
void Engine::Activate(Behaviour* b) {
  if (deferDepth_ > 0) {
    deferred_.emplace_back(b);
    return;
  }
  if (!b->IsAlive() || b->destroyPending_ || !b->gameObject().activeInHierarchy()) return;
  if (!b->awoken_) {
    b->awoken_ = true;
    InvokeSafely(b->TypeName(), [b] { b->Awake(); });
    // Awake may have deactivated the object.
    if (!b->IsAlive() || !b->gameObject().activeInHierarchy()) return;
  }
  // Tested after Awake, so a behaviour that disables itself there gets no OnEnable.
  if (b->enabled_ && !b->enableCalled_) {
    b->enableCalled_ = true;
    // Before OnEnable, which may destroy the behaviour (and so clear the places again).
    if (!b->started_ && b->startSlot_ < 0) {
      b->startSlot_ = static_cast<int32_t>(startList_.size());
      startList_.push_back(b);
    }
    EnterCallLists(b);
    InvokeSafely(b->TypeName(), [b] { b->OnEnable(); });
  }
}

// Leaves started_ alone: a behaviour that has started is not queued for Start again when enabled
// later, while one that has not is queued anew.
void Engine::OutOfUse(Behaviour* b) {
  if (b->startSlot_ >= 0) {
    startList_[static_cast<size_t>(b->startSlot_)] = nullptr;
    b->startSlot_ = -1;
    behavioursDirty_ = true;
  }
  LeaveCallLists(b);
}

void Engine::EndDeferActivation() {
  // Deferrals nest, and only the outermost end activates what was collected.
  if (--deferDepth_ > 0) return;
  // Moved out first, because an activation may defer again and add to deferred_ during the loop.
  auto pending = std::move(deferred_);
  deferred_.clear();
  for (auto& r : pending)
    if (Behaviour* b = r.get()) Activate(b);
}

std::vector<Component*> Engine::AllComponents(bool includeInactive) const {
  std::vector<Component*> out;
  for (auto& o : objects_) {
    if (o->destroyPending_) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (auto& c : o->components_) out.push_back(c.get());
  }
  return out;
}

void Engine::QueueDestroy(Object* o, float delay) {
  if (!o || !o->IsAlive()) return;
  if (dynamic_cast<Transform*>(o)) {
    Log::Error("Destroying the Transform of '{}' is not allowed; destroy its GameObject", static_cast<Transform*>(o)->name());
    return;
  }
  // The deadline is in scaled game time, so a delay stands still while the time scale is 0. A
  // negative delay counts as 0 and falls due at the next ProcessDestroys.
  destroyQueue_.push_back({o->lifetime(), o, time_.time + std::max(0.0f, delay)});
}

void Engine::ProcessDestroys() {
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : destroyQueue_) (p.at <= time_.time + 1e-9 ? due : later).push_back(p);
  // Replaced before anything is destroyed, so requests made by OnDisable or OnDestroy are kept for
  // the next pass.
  destroyQueue_ = std::move(later);
  for (auto& p : due) {
    auto life = p.life.lock();
    // The raw pointer may dangle by now, for instance when an object was queued twice, so the
    // lifetime is checked before it is used.
    if (!life || !life->target) continue;
    DestroyNow(p.object);
  }
  // Compact only here, never while a callback loop walks the lists.
  CompactBehaviourLists();
}

void Engine::DestroyNow(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    Transform* parent = go->transform().parent();
    DestroyTree(go);
    if (parent) std::erase(parent->children_, &go->transform());
    ++Transform::childListChanges_;
    // Frees the whole subtree, as DestroyTree only marks its objects destroyed and leaves them in
    // objects_.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g->IsAlive(); });
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (ComponentCast<Transform>(c)) return;
    GameObject& owner = c->gameObject();
    if (auto* b = ComponentCast<Behaviour>(c)) {
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        OutOfUse(b);
        InvokeSafely(b->TypeName(), [b] { b->OnDisable(); });
      }
      // OnDestroy is paired with Awake: a behaviour that never awoke does not get it.
      if (b->awoken_) InvokeSafely(b->TypeName(), [b] { b->OnDestroy(); });
      routines_.StopAll(b);
      UnregisterBehaviour(b);
    }
    c->MarkDestroyed();
    // If the owner is itself being destroyed, DestroyTree has already reported its components.
    if (!owner.destroyPending_) detail::TypeList::Going(this, c);
    std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    owner.ComponentsChanged();
  }
}

void Engine::DestroyTree(GameObject* go) {
  // Collect the subtree first: callbacks must not see a half-destroyed hierarchy.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    // Pushed in reverse so that children pop in their own order: a root with children A and B,
    // where A has child C, is collected as root, A, C, B.
    for (auto it = g->transform().children().rbegin(); it != g->transform().children().rend(); ++it)
      stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : tree) {
    g->destroyPending_ = true;
    // Lookups by type skip them from now on.
    for (auto& c : g->components_) detail::TypeList::Going(this, c.get());
  }
  // Each stage covers the whole tree before the next begins, so all OnDisable calls come before
  // the first OnDestroy, and nothing is marked destroyed until both are done.
  for (GameObject* g : tree)
    for (auto& c : g->components_)
      if (auto* b = ComponentCast<Behaviour>(c.get()); b && b->enableCalled_) {
        b->enableCalled_ = false;
        OutOfUse(b);
        InvokeSafely(b->TypeName(), [b] { b->OnDisable(); });
      }
  for (GameObject* g : tree)
    for (auto& c : g->components_)
      if (auto* b = ComponentCast<Behaviour>(c.get()); b && b->awoken_) InvokeSafely(b->TypeName(), [b] { b->OnDestroy(); });
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      if (auto* b = ComponentCast<Behaviour>(c.get())) {
        routines_.StopAll(b);
        UnregisterBehaviour(b);
      }
      c->MarkDestroyed();
    }
    g->MarkDestroyed();
  }
}

void Engine::MoveToScene(GameObject* root, Scene* scene) {
  if (root->transform().parent()) {
    Log::Warning("Only root objects can move to another scene ('{}' has a parent)", root->name());
    return;
  }
  root->scene_ = scene;
}

}  // namespace eng
