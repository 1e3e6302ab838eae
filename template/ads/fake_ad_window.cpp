#include "template/ads/fake_ad_window.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/video.h"
#include "engine/ui/controls.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/generic_action_events.h"
#include "template/services/input_manager.h"

#include <algorithm>
#include <string>

namespace tpl {

std::string DefaultStoreUrl() {
  return "https://play.google.com/store/apps/details?id=" + eng::Application::identifier();
}

void FakeAdWindow::Init(eng::VideoPlayer* videoPlayer, std::function<void()> completion) {
  player = videoPlayer;
  callback = std::move(completion);
  if (eng::VideoPlayer* p = player.get()) {
    // An ad plays once, and on real time: a game paused behind it must not freeze its countdown.
    p->isLooping = false;
    p->unscaledTime = true;
  }
  if (eng::ui::RawImage* image = videoImage.get()) {
    image->texture = player.get();
    // No clip, no picture (rather than a blank rectangle).
    image->gameObject().SetActive(static_cast<bool>(image->texture.Current()));
  }
  // Taps on the ad are not the game's: the frame's input sees the whole window as interface
  // (its entry empties with the window; emptied ones are dropped here).
  CoreGameManager* core = CoreGameManager::Instance();
  if (InputManager* input = core ? core->InputManager.get() : nullptr) {
    std::erase_if(input->allUIRect, [](const auto& rect) { return !rect; });
    input->allUIRect.emplace_back(GetComponent<eng::ui::RectTransform>());
  }
  StartRoutine(ctrn_PlayVideo());
  if (eng::ui::Button* b = redirectionButton.get()) b->onClick.Subscribe(this, [this] { RedirectToStore(); });
  if (eng::ui::Button* b = closeButton.get()) b->onClick.Subscribe(this, [this] { Close(); });
}

void FakeAdWindow::RedirectToStore() { eng::Platform::OpenURL(storeUrl); }

void FakeAdWindow::Close() {
  if (_closed) return;
  _closed = true;
  CoreGameManager* core = CoreGameManager::Instance();
  // A report that fails is logged; the player still gets what the ad was watched for.
  eng::Engine::InvokeSafely("[FakeAdWindow] ad moment", [core] {
    if (core && core->AdsEventStrategy()) core->AdsEventStrategy()->SendAdEventIfAppropriate(AdType::Rewarded);
  });
  eng::Engine::InvokeSafely("[FakeAdWindow] rewarded_ad_seen", [core] { SendGenericAction(core, "rewarded_ad_seen"); });
  if (eng::VideoPlayer* p = player.get()) p->Stop();
  if (callback) eng::Engine::InvokeSafely("[FakeAdWindow] completion", callback);
  TweenWindowIn();
}

eng::Routine FakeAdWindow::ctrn_PlayVideo() {
  eng::Engine::InvokeSafely("[FakeAdWindow] rewarded_ad_request",
                            [] { SendGenericAction(CoreGameManager::Instance(), "rewarded_ad_request"); });
  eng::VideoPlayer* p = player.get();
  if (p) {
    p->Play();
  } else {
    eng::Log::Warning("[FakeAdWindow] no video player: the close button comes after a second");
  }
  OfferClose(false);
  const double length = p ? p->length() : 0.0;
  _remaining = static_cast<int>(length);
  ShowRemaining();
  while (_remaining > 0) {
    // A player that went away or stopped early ends the countdown rather than holding it.
    p = player.get();
    _remaining = p && p->isPlaying() ? static_cast<int>(length - p->time()) : 0;
    ShowRemaining();
    co_await eng::NextFrame{};
  }
  co_await eng::WaitForSecondsRealtime{1.0f};
  if (eng::ui::Text* t = timerText.get()) t->gameObject().SetActive(false);
  OfferClose(true);
}

void FakeAdWindow::ShowRemaining() {
  if (eng::ui::Text* t = timerText.get()) t->text = std::to_string(std::max(0, _remaining));
}

void FakeAdWindow::OfferClose(bool offered) {
  eng::ui::Button* b = closeButton.get();
  if (!b) return;
  eng::Transform* holder = b->transform().parent();
  (holder ? holder->gameObject() : b->gameObject()).SetActive(offered);
}

bool FakeAdWindow::IsCloseOffered() const {
  eng::ui::Button* b = closeButton.get();
  return b && b->gameObject().activeInHierarchy();
}

void FakeAdWindow::LateUpdate() {
  eng::ui::RawImage* image = videoImage.get();
  eng::ui::RectTransform* rt = image ? image->rectTransform() : nullptr;
  eng::ui::RectTransform* area = rt ? rt->parentRect() : nullptr;
  const eng::Vec2 px = image ? image->texture.size() : eng::Vec2(0);
  if (!area || px.x <= 0 || px.y <= 0) return;
  const eng::Vec2 room = area->size();
  const float scale = std::max(0.0f, std::min(room.x / px.x, room.y / px.y));
  const eng::Vec2 fitted = px * scale;
  if (rt->sizeDelta != fitted) rt->sizeDelta = fitted;
}

void FakeAdWindow::TweenWindowOut() {
  if (tweenPlaying) return;
  tweenPlaying = true;
  SetListeners();
}

void FakeAdWindow::TweenWindowIn() {
  Window::TweenWindowIn();
  if (tweenPlaying) return;
  tweenPlaying = true;
  DestroyWindow();
}

}  // namespace tpl
