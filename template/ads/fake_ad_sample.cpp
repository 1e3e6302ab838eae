/*
 * Puts a button and a key in front of the ad manager and counts the rewards. Both inputs lead to
 * RequestAd, which hands AdSeen to the manager as the action to run after the ad. Awake builds the
 * objects, and Start then registers the button with the frame's input.
 */
#include "template/ads/fake_ad_sample.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "template/ads/fake_ad_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/input_manager.h"
#include "template/ui/template_look.h"

#include <string>

namespace tpl {

namespace {
// Above the template's interface (10), below the ad itself.
constexpr int kSortingOrder = 20;
}  // namespace

void FakeAdSample::Awake() {
  if (!FakeAdManager::Instance()) BuildFakeAdManager(&transform());

  eng::ui::RectTransform* root = eng::ui::CreateUiObject("FakeAdSampleCanvas", &transform());
  auto* canvas = root->gameObject().AddComponent<eng::ui::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  eng::ui::Button* button = look::MakeButton("WatchAdButton", root, "Watch ad", eng::Vec2(420, 140), look::kOrange, 56);
  auto* rt = button->GetComponent<eng::ui::RectTransform>();
  // Anchors and pivot share one point, so the button hangs by its own matching edge: by default
  // its bottom centre sits 260 units above the canvas's.
  rt->anchorMin = rt->anchorMax = rt->pivot = buttonAnchor;
  rt->anchoredPosition = buttonPosition;
  eng::ObjectRef<FakeAdSample> self(this);
  button->onClick.Subscribe(this, [self] {
    if (self) self->RequestAd();
  });
  watchButton = button;
  eng::ui::Text* reward = look::MakeText("Rewards", rt, "Rewards: 0", 40, look::kWhite, eng::Vec2(420, 60));
  reward->rectTransform()->anchoredPosition = eng::Vec2(0, -110);
  rewardText = reward;
}

void FakeAdSample::Start() {
  CoreGameManager* core = CoreGameManager::Instance();
  // Without the frame or its input there is nothing to register with, and the button is still
  // built.
  InputManager* input = core ? core->InputManager.get() : nullptr;
  if (input && watchButton) input->allUIRect.emplace_back(watchButton->GetComponent<eng::ui::RectTransform>());
}

void FakeAdSample::Update() {
  // Setting the key to None turns the shortcut off.
  if (key != eng::KeyCode::None && eng::Input::GetKeyDown(key)) RequestAd();
}

void FakeAdSample::RequestAd() {
  FakeAdManager* manager = FakeAdManager::Instance();
  if (!manager) {
    eng::Log::Error("[FakeAdSample] no FakeAdManager in the scene: no ad");
    return;
  }
  eng::ObjectRef<FakeAdSample> self(this);
  manager->ShowAd([self] {
    if (self) self->AdSeen();
  });
  // Logged even when the manager ignores the request because an ad is already on screen.
  eng::Log::Info("Ad request");
}

void FakeAdSample::AdSeen() {
  eng::Log::Info("Ad seen");
  // Counted before the label is looked up, so the total holds even if the text is gone.
  ++adsSeen;
  if (eng::ui::Text* t = rewardText.get()) t->text = "Rewards: " + std::to_string(adsSeen);
}

}  // namespace tpl
