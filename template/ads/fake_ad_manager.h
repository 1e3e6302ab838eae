// Simulated rewarded ads for prototypes without an ad network: one ad window at a time, built
// from a template, playing the manager's video player, and the caller's action once watched.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <functional>

namespace eng {
class Transform;
class VideoPlayer;
}  // namespace eng

namespace tpl {

class FakeAdWindow;

class FakeAdManager : public eng::Behaviour {
  ENGINE_COMPONENT(FakeAdManager)
 public:
  /// The first manager set up, or nullptr.
  static FakeAdManager* Instance() { return _instance.get(); }

  /// The window each ad is copied from.
  eng::ObjectRef<FakeAdWindow> adWindowTemplate;
  /// Plays the ad's clip.
  eng::ObjectRef<eng::VideoPlayer> player;
  /// The window on screen.
  eng::ObjectRef<FakeAdWindow> fakeAdInstance;
  /// The caller's action for the ad being watched.
  std::function<void()> callback;

  /// Shows an ad; `callback` runs once it has been watched and closed. Ignored (its callback
  /// never runs) while an ad is on screen.
  void ShowAd(std::function<void()> callback);
  /// The window's completion: the ad is over, the caller's action runs.
  void AdWatched();
  /// An ad window is on screen.
  bool IsWatching() const;

  void Awake() override;

 private:
  static inline eng::ObjectRef<FakeAdManager> _instance;
  bool isWatching = false;
};

/// A "FakeAdManager" object under `parent` with its video player on our own clip and the ad
/// window's template.
FakeAdManager* BuildFakeAdManager(eng::Transform* parent = nullptr);

}  // namespace tpl
