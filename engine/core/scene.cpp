/*
 * Keeps the registry of scene builders, the list of loaded scenes and a queue of pending loads and
 * unloads. Requests only append to the queue; Update, called once per frame, works through it and
 * is what runs builders, destroys objects and completes operations. The active scene normally
 * points into the loaded list, while a separate persistent scene stays outside that list, so
 * neither a single load nor an unload reaches its objects.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

// Returns a fresh list of pointers, so callers can destroy the roots while walking it. Each call
// scans all objects of the engine.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (!engine_) return out;
  for (auto& o : engine_->objects())
    if (o->IsAlive() && !o->transform().parent() && o->scene() == this) out.push_back(o.get());
  return out;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  auto untitled = std::make_unique<Scene>();
  untitled->name_ = "Untitled";
  untitled->handle_ = nextHandle_++;
  untitled->loaded_ = true;
  untitled->engine_ = &engine;
  active_ = untitled.get();
  scenes_.push_back(std::move(untitled));
  // Not added to scenes_, so lookups by name or build index do not find it and sceneCount leaves
  // it out.
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->handle_ = nextHandle_++;
  persistent_->loaded_ = true;
  persistent_->engine_ = &engine;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  for (auto& e : registry_) {
    // Registering an index again replaces the entry in place, so the count stays the same and a
    // load already queued for it uses the new builder.
    if (e.buildIndex == buildIndex) {
      e.name = std::move(name);
      e.builder = std::move(builder);
      return;
    }
  }
  registry_.push_back({buildIndex, std::move(name), std::move(builder)});
}

std::string SceneManager::NameOfBuildIndex(int buildIndex) const {
  const Entry* e = FindEntry(buildIndex);
  return e ? e->name : std::string();
}

const SceneManager::Entry* SceneManager::FindEntry(int buildIndex) const {
  for (auto& e : registry_)
    if (e.buildIndex == buildIndex) return &e;
  return nullptr;
}
const SceneManager::Entry* SceneManager::FindEntry(const std::string& name) const {
  for (auto& e : registry_)
    if (e.name == name) return &e;
  return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(const Entry* e, LoadSceneMode mode, const std::string& what) {
  // A failed lookup queues nothing and returns null, which is why LoadScene checks the result
  // before it touches pending_.back().
  if (!e) {
    Log::Error("Scene '{}' couldn't be loaded because it has not been registered", what);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({e, nullptr, mode, op, 0});
  return op;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (auto op = Queue(FindEntry(buildIndex), mode, std::to_string(buildIndex))) {
    // A plain load activates at the next frame without visible progress steps.
    pending_.back().frames = 1;
  }
}
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (auto op = Queue(FindEntry(name), mode, name)) pending_.back().frames = 1;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return Queue(FindEntry(buildIndex), mode, std::to_string(buildIndex));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Queue(FindEntry(name), mode, name);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  if (!scene || scene == persistent_.get() || !scene->loaded_) {
    Log::Error("Scene couldn't be unloaded: it is not a loaded scene");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({nullptr, scene, LoadSceneMode::Additive, op, 0});
  return op;
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->loaded_ || scene == persistent_.get()) return false;
  Scene* old = active_;
  active_ = scene;
  // Raised after active_ has changed, so handlers already see the new scene as active. Setting the
  // scene that is active already succeeds without an event.
  if (old != scene) activeSceneChanged.Raise(*old, *scene);
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (auto& s : scenes_)
    if (s->buildIndex_ == buildIndex) return s.get();
  return nullptr;
}

void SceneManager::Update() {
  // Loads advance one step per frame: requested (0) -> loading (0.5) -> ready (0.9) -> active (1).
  auto pending = std::move(pending_);
  // Callbacks run below may queue new requests here, so the loop walks the moved-out list and this
  // one starts empty.
  pending_.clear();
  std::vector<Pending> keep;
  for (auto& p : pending) {
    // LoadScene queues with frames at 1, so the next Update makes it 2 and activates at once.
    // LoadSceneAsync starts at 0: the first Update reports 0.5 and the second activates. Unloads
    // ignore the count and finish in the first Update.
    ++p.frames;
    if (p.unload) {
      Unload(p.unload);
      p.op->progress_ = 1.0f;
      p.op->done_ = true;
      p.op->completed.Raise(*p.op);
      continue;
    }
    if (p.frames < 2) {
      p.op->progress_ = 0.5f;
      keep.push_back(std::move(p));
      continue;
    }
    // A held load is kept and asked again each frame until the caller allows activation.
    if (!p.op->allowSceneActivation) {
      p.op->progress_ = 0.9f;
      keep.push_back(std::move(p));
      continue;
    }
    Activate(*p.entry, p.mode);
    p.op->progress_ = 1.0f;
    p.op->done_ = true;
    p.op->completed.Raise(*p.op);
  }
  // Loads requested by the callbacks above wait for the next frame.
  for (auto& p : pending_) keep.push_back(std::move(p));
  // Held loads come first, so they stay ahead of requests made during this call.
  pending_ = std::move(keep);
}

void SceneManager::Unload(Scene* s) {
  Log::Info("Scene \"{}\" unloading", s->name_);
  for (GameObject* root : s->GetRootGameObjects()) engine_.DestroyNow(root);
  s->loaded_ = false;
  // The scene is still in scenes_ here, so handlers get a valid object, though its roots have been
  // destroyed and isLoaded() is false.
  sceneUnloaded.Raise(*s);
  // Read after the event, so a handler that picked another active scene keeps its choice.
  bool wasActive = active_ == s;
  // Keeps the scene alive until the function returns, by which time active_ no longer points to
  // it.
  std::unique_ptr<Scene> dead;
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
    if (it->get() == s) {
      dead = std::move(*it);
      scenes_.erase(it);
      break;
    }
  if (wasActive) {
    // There must be a scene to make active, so an empty one stands in when the last is unloaded.
    if (scenes_.empty()) {
      auto untitled = std::make_unique<Scene>();
      untitled->name_ = "Untitled";
      untitled->handle_ = nextHandle_++;
      untitled->loaded_ = true;
      untitled->engine_ = &engine_;
      scenes_.push_back(std::move(untitled));
    }
    active_ = scenes_.front().get();
  }
}

void SceneManager::Activate(const Entry& e, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    // Walks a copy of the pointers, so the loop does not depend on scenes_ staying unchanged while
    // handlers run.
    for (auto& s : scenes_) old.push_back(s.get());
    for (Scene* s : old) {
      // Placeholder scenes have build index -1 and go without a log line.
      if (s->buildIndex_ >= 0) Log::Info("Scene \"{}\" unloading", s->name_);
      for (GameObject* root : s->GetRootGameObjects()) engine_.DestroyNow(root);
      s->loaded_ = false;
      sceneUnloaded.Raise(*s);
    }
    scenes_.clear();
    active_ = nullptr;
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = e.name;
  scene->buildIndex_ = e.buildIndex;
  scene->handle_ = nextHandle_++;
  scene->loaded_ = true;
  scene->engine_ = &engine_;
  Scene* s = scene.get();
  scenes_.push_back(std::move(scene));
  // Null after a single load, because active_ was cleared above; the new scene then stays active.
  Scene* previousActive = active_;
  // New objects of the builder go into the new scene; Awake runs once the whole scene exists.
  active_ = s;
  engine_.BeginDeferActivation();
  Engine::InvokeSafely("scene builder", [&] { e.builder(*s); });
  engine_.time().levelLoadTime = engine_.time().time;
  // What Awake and OnEnable create belongs to the new scene too; an additive load then gives
  // the active scene back.
  engine_.EndDeferActivation();
  // The loaded_ check covers a previous scene that was unloaded in the meantime.
  if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) active_ = previousActive;
  Log::Info("Scene \"{}\" loaded (build index {}{})", e.name, e.buildIndex,
            mode == LoadSceneMode::Additive ? ", additive" : "");
  // Raised last, once the objects are activated and the active scene is settled.
  sceneLoaded.Raise(*s, mode);
}

}  // namespace eng
