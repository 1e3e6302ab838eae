/*
 * Moves the hand along its curve every frame, even while it is hidden, and places the world
 * follower under it. Showing and hiding go through one flag, which turns at once, while the
 * objects stay active until the fade-out ends. The trail is off and cleared during the fades and
 * emits only once a fade-in completes.
 */
#include "race/actors/hand_drag.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/trail.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "race/actors/input_controller.h"
#include "race/flow/game_event_manager.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(HandDrag)

void HandDrag::Awake() {
  GameEventManager::OnReset.Subscribe(this, [this] { Show(); });
  GameEventManager::OnResult.Subscribe(this, [this](bool) { Hide(); });
}

void HandDrag::Start() {
  SetTrail(false, true);
  if (!FadeGroup) return;
  FadeGroup->alpha = 0.0f;
  eng::Tweens::Fade(*FadeGroup, 1.0f, 2.0f).OnComplete([this] { SetTrail(true, true); });
}

void HandDrag::Update() {
  // Time runs at pi radians a second, so one figure eight takes two seconds.
  const float t = eng::Time::time() * 3.1415927f;
  const float s = std::sin(t), c = std::cos(t);
  const float d = 1.0f + s * s;
  // With Radius 200, the hand is at (200, 0) at time 0, near (94, 67) after a quarter second and
  // at the centre after half a second.
  if (HandTransform) HandTransform->transform().SetLocalPosition(eng::Vec3(Radius * c / d, Radius * s * c / d, 0.0f));
  if (_visible && InputController::NonUiTouchDown()) Hide();
  eng::Camera* cam = eng::Camera::main();
  if (HandTransformWorld && HandTransform && cam) {
    // The overlay canvas lays its elements out in screen pixels.
    const eng::Vec3 screen = HandTransform->transform().position();
    HandTransformWorld->transform().SetPosition(cam->ScreenToWorldPoint(eng::Vec3(screen.x, screen.y, 1.0f)));
  }
}

void HandDrag::Show() {
  if (_visible || _forceHide) return;
  _visible = true;
  SetShown(true);
  SetTrail(false, true);
  if (!FadeGroup) return;
  // Ends a fade-out still under way, whose completion would otherwise switch off the hand just
  // shown.
  eng::Tweens::Kill(FadeGroup.get());
  FadeGroup->alpha = 0.0f;
  eng::Tweens::Fade(*FadeGroup, 1.0f, 1.0f).SetDelay(1.0f).OnComplete([this] { SetTrail(true, false); });
}

void HandDrag::Hide() {
  if (!_visible) return;
  _visible = false;
  SetTrail(false, true);
  if (!FadeGroup) {
    SetShown(false);
    return;
  }
  eng::Tweens::Kill(FadeGroup.get());
  eng::Tweens::Fade(*FadeGroup, 0.0f, 1.0f).OnComplete([this] { SetShown(false); });
}

// Lifting the force does not bring the hand back; that takes the next Show(), such as the one on a
// reset.
void HandDrag::ForceHide(bool flag) {
  _forceHide = flag;
  if (flag) Hide();
}

void HandDrag::SetTrail(bool on, bool clear) {
  if (!TrailRenderer) return;
  if (clear) TrailRenderer->Clear();
  TrailRenderer->emitting = on;
}

void HandDrag::SetShown(bool on) {
  if (HandTransform) HandTransform->SetActive(on);
  if (HandTransformWorld) HandTransformWorld->SetActive(on);
}

}  // namespace race
