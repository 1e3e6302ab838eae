/*
 * Runs one ad at a time, from request to reward. ShowAd stores the caller's action and starts a
 * copy of the template window, whose completion comes back through AdWatched to run that action.
 * BuildFakeAdManager wires the player and the template that ShowAd relies on.
 */
#include "template/ads/fake_ad_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/video.h"
#include "template/ads/fake_ad_clip.h"
#include "template/ads/fake_ad_window.h"

namespace tpl {

void FakeAdManager::Awake() {
  if (!_instance) _instance = this;
}

void FakeAdManager::ShowAd(std::function<void()> cb) {
  // Tests the window, not isWatching: the window is still there while the reward runs, so an ad
  // requested from inside that callback is ignored.
  if (fakeAdInstance) return;
  FakeAdWindow* original = adWindowTemplate.get();
  if (!original) {
    eng::Log::Error("[FakeAdManager] no ad window template: no ad shown");
    return;
  }
  callback = std::move(cb);
  FakeAdWindow* window = eng::Instantiate(*original);
  window->gameObject().SetActive(true);
  fakeAdInstance = window;
  // The window may outlive the manager, so its completion checks this reference first.
  eng::ObjectRef<FakeAdManager> self(this);
  window->Init(player.get(), [self] {
    if (self) self->AdWatched();
  });
  isWatching = true;
}

void FakeAdManager::AdWatched() {
  isWatching = false;
  // Taken out first: it runs once, whatever it does.
  std::function<void()> done = std::move(callback);
  callback = nullptr;
  if (done) done();
}

bool FakeAdManager::IsWatching() const {
  // A window removed some other way (its scene unloaded) ends the ad too.
  return isWatching && fakeAdInstance;
}

FakeAdManager* BuildFakeAdManager(eng::Transform* parent) {
  eng::GameObject* go = eng::GameObject::Create("FakeAdManager", parent);
  auto* player = go->AddComponent<eng::VideoPlayer>();
  player->clip = FakeAdClip();
  auto* manager = go->AddComponent<FakeAdManager>();
  manager->player = player;
  manager->adWindowTemplate = BuildFakeAdWindowTemplate(&go->transform());
  return manager;
}

}  // namespace tpl
