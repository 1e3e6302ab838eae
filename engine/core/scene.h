// Scenes: C++ builder functions registered by build index and name, loaded singly or additively.
#pragma once

#include "engine/core/event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class GameObject;

enum class LoadSceneMode { Single, Additive };

/// A loaded scene: the roots whose scene it is.
class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

 private:
  friend class SceneManager;
  friend class Engine;
  std::string name_;
  int buildIndex_ = -1;
  int handle_ = 0;
  bool loaded_ = false;
  Engine* engine_ = nullptr;
};

/// Progress of an asynchronous load or unload. Held by the caller as a shared pointer.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// While false, a load holds at progress 0.9 without activating the scene.
  bool allowSceneActivation = true;
  Event<AsyncOperation&> completed;

 private:
  friend class SceneManager;
  float progress_ = 0.0f;
  bool done_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

/// The engine's scenes. Loads requested during a frame take effect at the start of the next one.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(int buildIndex, std::string name, SceneBuilder builder);
  int sceneCountInBuildSettings() const { return static_cast<int>(registry_.size()); }
  /// Name of the scene registered at a build index ("" when none is).
  std::string NameOfBuildIndex(int buildIndex) const;

  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  Scene& GetActiveScene() { return *active_; }
  bool SetActiveScene(Scene* scene);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* GetSceneAt(int i) const { return scenes_.at(static_cast<size_t>(i)).get(); }
  Scene* GetSceneByName(const std::string& name) const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  /// The scene of objects kept across loads.
  Scene& dontDestroyOnLoadScene() { return *persistent_; }

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<Scene&> sceneUnloaded;
  Event<Scene&, Scene&> activeSceneChanged;

  // Internal: advances pending loads (once per frame, at its start).
  void Update();

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  struct Pending {
    const Entry* entry = nullptr;
    Scene* unload = nullptr;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
    int frames = 0;
  };
  const Entry* FindEntry(int buildIndex) const;
  const Entry* FindEntry(const std::string& name) const;
  std::shared_ptr<AsyncOperation> Queue(const Entry* e, LoadSceneMode mode, const std::string& what);
  void Activate(const Entry& e, LoadSceneMode mode);
  void Unload(Scene* s);

  Engine& engine_;
  std::vector<Entry> registry_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
  int nextHandle_ = 1;
};

}  // namespace eng
