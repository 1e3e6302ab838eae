/*
 * Shows and hides the idle and bank overlays as the hub reports play, reset and result. Init
 * connects each overlay to the hub and finds the canvas group that all later fades act on. Each
 * overlay keeps two flags, whether it should be showing and whether it is forced hidden, and the
 * alpha follows from both.
 */
#include "race/screens/overlays.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"
#include "race/screens/haptic_controller.h"
#include "race/screens/toggle_sprite_swap.h"

namespace race {

RACE_COMPONENT_DEFINE(IdleScreenOverlay)
RACE_COMPONENT_DEFINE(BankScreenOverlay)

namespace {
// Fades a group, and lets touches through while it is hidden so its buttons never catch a
// finger meant for the race.
void FadeGroup(eng::ui::CanvasGroup* g, float to, float duration) {
  if (!g) return;
  eng::Tweens::Kill(g);
  // Touch blocking switches at once, not at the end of the fade, so a group fading out already
  // lets touches through.
  g->blocksRaycasts = to > 0.0f;
  eng::Tweens::Fade(*g, to, duration).SetTarget(g);
}
void SetGroup(eng::ui::CanvasGroup* g, float alpha) {
  if (!g) return;
  // Ends a running fade first, as it would otherwise go on changing the alpha set here.
  eng::Tweens::Kill(g);
  g->alpha = alpha;
  g->blocksRaycasts = alpha > 0.0f;
}
}  // namespace

void IdleScreenOverlay::Init() {
  GameEventManager::OnReset.Subscribe(this, [this] { OnReset(); });
  GameEventManager::OnPlay.Subscribe(this, [this] { OnPlay(); });
  _fader = GetComponent<eng::ui::CanvasGroup>();
  // Matches _currentlyShowing, which starts out true.
  SetGroup(_fader.get(), 1.0f);
}

void IdleScreenOverlay::Start() {
  if (HapticToggle) HapticToggle->Initialize(SessionInfo::Instance().PlayerData.Haptic);
}

void IdleScreenOverlay::OnPlay() {
  // On the first level the overlay stays up through the run, as a hint of where things are.
  if (SessionInfo::Instance().LevelNumber > 0) Hide();
}

void IdleScreenOverlay::Show() {
  if (ShopButton) ShopButton->interactable = true;
  _currentlyShowing = true;
  // While forced hidden, only the flag changes; ForceHide(false) then brings the overlay up
  // without a fade.
  if (!_forceHide) FadeGroup(_fader.get(), 1.0f, 0.25f);
}

void IdleScreenOverlay::Hide() {
  if (ShopButton) ShopButton->interactable = false;
  _currentlyShowing = false;
  FadeGroup(_fader.get(), 0.0f, 0.1f);
}

void IdleScreenOverlay::ForceHide(bool flag) {
  _forceHide = flag;
  // An overlay that is not showing is left alone, so lifting the force after Hide does not reveal
  // it.
  if (_currentlyShowing) SetGroup(_fader.get(), flag ? 0.0f : 1.0f);
}

void IdleScreenOverlay::ToggleHaptic(bool flag) {
  SessionInfo::Instance().ToggleHaptic(flag);
  eng::Log::Info("Setting haptic {0}", flag ? "True" : "False");
  if (flag) HapticController::Haptic(eng::HapticType::LightImpact, 0.0f);
}

void BankScreenOverlay::Init() {
  GameEventManager::OnResult.Subscribe(this, [this](bool) { Show(); });
  GameEventManager::OnReset.Subscribe(this, [this] { Show(); });
  GameEventManager::OnPlay.Subscribe(this, [this] { Hide(); });
  _fader = GetComponent<eng::ui::CanvasGroup>();
  SetGroup(_fader.get(), 1.0f);
}

void BankScreenOverlay::Show() {
  _currentlyShowing = true;
  if (!_forceHide) FadeGroup(_fader.get(), 1.0f, 0.25f);
}

void BankScreenOverlay::Hide() {
  _currentlyShowing = false;
  FadeGroup(_fader.get(), 0.0f, 0.1f);
}

void BankScreenOverlay::ForceHide(bool flag) {
  _forceHide = flag;
  if (_currentlyShowing) SetGroup(_fader.get(), flag ? 0.0f : 1.0f);
}

}  // namespace race
