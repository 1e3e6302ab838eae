/*
 * Turns the hub's clear, set-up and result events into changes on screen, and touch starts into
 * progress through the admin gesture. Awake must run first, because it subscribes to the hub and
 * initialises the panels that DisplayResultPanel later shows. The between-level buttons shrink
 * away on a clear and grow back a fixed time after a set-up. Scene references may be empty, and an
 * empty one is skipped.
 */
#include "race/screens/my_ui_manager.h"

#include "engine/core/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/actors/input_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/my_game_manager.h"
#include "race/screens/overlays.h"
#include "race/screens/result_panels.h"

namespace race {

RACE_COMPONENT_DEFINE(MyUiManager)

void MyUiManager::Awake() {
  GameEventManager::OnClearLevel.Subscribe(this, [this](bool) { OnClearLevel(); });
  GameEventManager::OnAfterSetupLevel.Subscribe(this, [this](bool) { AfterSetupLevel(); });
  GameEventManager::OnResult.Subscribe(this, [this](bool win) { OnResult(win); });
  for (auto& b : ButtonsToHideBetweenLevels) {
    if (!b) continue;
    if (auto* button = b->GetComponent<eng::ui::Button>()) button->interactable = false;
    b->transform().SetLocalScale(eng::Vec3(0.0f));
  }
  if (SuccessPanel) SuccessPanel->Init();
  if (FailPanel) FailPanel->Init();
  if (BankScreenOverlay) BankScreenOverlay->Init();
  if (IdleScreenOverlay) IdleScreenOverlay->Init();
}

void MyUiManager::Update() {
  if (InputController::TouchStart()) CheckForAdminPanel(InputController::Position());
}

void MyUiManager::DisplayResultPanel(bool win, float delay) {
  if (win && SuccessPanel) SuccessPanel->Display(delay);
  if (!win && FailPanel) FailPanel->Display(delay);
}

void MyUiManager::OnClearLevel() {
  for (auto& b : ButtonsToHideBetweenLevels) {
    if (!b) continue;
    if (auto* button = b->GetComponent<eng::ui::Button>()) button->interactable = false;
    // Stops a tween still scaling this button, so the shrink does not compete with it.
    eng::Tweens::Kill(&b->transform());
    eng::Tweens::Scale(b->transform(), 0.0f, 0.25f).SetEase(eng::Ease::InBack);
  }
}

void MyUiManager::AfterSetupLevel() {
  // Drops the delayed call of an earlier set-up, which carries this same id, so the wait counts
  // from the latest set-up.
  eng::Tweens::Kill(&gameObject());
  eng::Tweens::DelayedCall(kButtonsBackAfter, [this] {
    for (auto& b : ButtonsToHideBetweenLevels) {
      if (!b) continue;
      // The completion callback holds its own reference and tests it, since the object may be gone
      // by the time the tween ends.
      eng::ObjectRef<eng::GameObject> obj = b;
      b->SetActive(true);
      // Starts from zero whatever scale the object was left at, and the button takes clicks only
      // once it is full size.
      b->transform().SetLocalScale(eng::Vec3(0.0f));
      eng::Tweens::Scale(b->transform(), 1.0f, 0.25f).SetEase(eng::Ease::OutBack).OnComplete([obj] {
        if (!obj) return;
        if (auto* button = obj->GetComponent<eng::ui::Button>()) button->interactable = true;
      });
    }
  }).SetId(&gameObject());
}

void MyUiManager::CheckForAdminPanel(eng::Vec2 p) {
  const float w = static_cast<float>(eng::Screen::width());
  // The corners are squares with sides of a quarter of the screen's width: at 1080 pixels wide, y
  // below 270 counts, with x below 270 on the left or from 810 on the right.
  const float band = w * 0.25f;
  if (p.y >= band) {
    _step = 0;
    return;
  }
  Corner corner;
  if (p.x < band)
    corner = Corner::BottomLeft;
  else if (p.x >= w - band)
    corner = Corner::BottomRight;
  else
    return;  // between the corners: no change
  // A wrong corner restarts the gesture and is not itself counted as a first tap: left, left, left
  // leaves step 0, so two more left taps are needed before the right ones.
  if (corner != kAdminSequence[static_cast<size_t>(_step)]) {
    _step = 0;
    return;
  }
  if (_step == 3) {
    ShowAdminPanel();
    return;
  }
  ++_step;
}

void MyUiManager::ShowAdminPanel() {
  _step = 0;
  if (AdminPanel) {
    AdminPanel->SetActive(true);
    eng::Log::Info("MyUiManager: admin panel opened");
  }
}

void MyUiManager::NextLevelButton() {
  if (auto* gm = MyGameManager::Instance()) gm->NextLevel(false);
}

void MyUiManager::ForceChangeLevel(int deltaN) {
  if (auto* gm = MyGameManager::Instance()) gm->ForceLevelChange(deltaN);
}

void MyUiManager::ResetRace() { GameEventManager::Reset(); }

}  // namespace race
