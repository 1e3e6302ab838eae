/*
 * Animates the tutorial's text hint and pointing hand with frame-by-frame routines. ShowText
 * pulses a message and ShowHand sways the hand; each keeps its own routine handle and stops the
 * old routine before starting another. Both are built from Scale and Move, which ease a target
 * towards an end value and can be awaited in turn. A result on a level that has hints shrinks the
 * text and hides the hand.
 */
#include "race/screens/tutorial_ui.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(TutorialUI)

namespace {
constexpr float kPi = eng::Mathf::PI;
// The easings map 0 to 1 onto 0 to 1: InSine starts slowly, OutSine ends slowly, and InOutSine
// does both.
float InSine(float t) { return 1.0f - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return (1.0f - std::cos(kPi * t)) / 2; }
}  // namespace

void TutorialUI::Awake() {
  GameEventManager::OnAfterReset.Subscribe(this, [] {});
  GameEventManager::OnResult.Subscribe(this, [this](bool r) { OnResult(r); });
  // The level number moves on with every result, and the order among the result's listeners is
  // not fixed; the level that was played is the one noted when play started.
  _levelPlayed = SessionInfo::Instance().LevelNumber;
  GameEventManager::OnPlay.Subscribe(this, [this] { _levelPlayed = SessionInfo::Instance().LevelNumber; });
}

void TutorialUI::OnResult(bool) {
  if (_levelPlayed > MAX_LEVEL_FOR_HINT) return;
  // The pulse routine has to stop first, or it would keep setting the same scale as the shrink
  // below.
  _hintRoutine.Stop();
  if (TextHint && isActiveAndEnabled())
    _hintRoutine = StartRoutine(Scale(&TextHint->gameObject(), 0.0f, PULSE_TIME, InSine));
  ShowHand(false);
}

void TutorialUI::ShowText(const std::string& text) {
  _hintRoutine.Stop();
  if (isActiveAndEnabled()) _hintRoutine = StartRoutine(TextHintRoutine(text));
}

void TutorialUI::ShowHand(bool flag) {
  _handRoutine.Stop();
  if (!Hand) return;
  if (!flag) {
    Hand->SetActive(false);
    return;
  }
  Hand->SetActive(true);
  if (isActiveAndEnabled()) _handRoutine = StartRoutine(HandRoutine());
}

eng::Routine TutorialUI::Scale(eng::ObjectRef<eng::GameObject> target, float endScale, float time, Easing easing) {
  if (!target) co_return;
  float elapsed = 0.0f;
  // The start is read when the routine begins, so a shrink picks up from whatever size an
  // interrupted pulse left.
  const eng::Vec3 start = target->transform().localScale(), end(endScale);
  for (;;) {
    // Tested again after every frame's wait, since the target can be destroyed in between.
    if (!target) co_return;
    if (elapsed < time) {
      elapsed += eng::Time::deltaTime();
      // Halfway through, OutSine gives 0.71, so a scale going from 0 to 1 stands at 0.71. The
      // inner clamp keeps a long last frame from running past the end.
      const float k = eng::Mathf::Clamp01(easing(eng::Mathf::Clamp01(elapsed / time)));
      target->transform().SetLocalScale(start + (end - start) * k);
      co_await eng::NextFrame{};
    } else {
      // Sets the exact end value and holds it for one frame before the awaiting routine goes on.
      target->transform().SetLocalScale(end);
      co_await eng::NextFrame{};
      co_return;
    }
  }
}

eng::Routine TutorialUI::Move(eng::ObjectRef<eng::GameObject> target, eng::Vec3 endPos, float time, Easing easing) {
  if (!target) co_return;
  float elapsed = 0.0f;
  const eng::Vec3 start = target->transform().localPosition();
  for (;;) {
    if (!target) co_return;
    if (elapsed < time) {
      elapsed += eng::Time::deltaTime();
      const float k = eng::Mathf::Clamp01(easing(eng::Mathf::Clamp01(elapsed / time)));
      target->transform().SetLocalPosition(start + (endPos - start) * k);
      co_await eng::NextFrame{};
    } else {
      target->transform().SetLocalPosition(endPos);
      co_await eng::NextFrame{};
      co_return;
    }
  }
}

eng::Routine TutorialUI::TextHintRoutine(std::string text) {
  if (!TextHint) co_return;
  eng::ObjectRef<eng::GameObject> hint(&TextHint->gameObject());
  TextHint->text = text;
  hint->SetActive(true);
  hint->transform().SetLocalScale(eng::Vec3(0.0f));
  // Three pulses: up to 1, down to 0.9, up, down to 0.9, up, and finally down to 0.
  for (int i = 0; i < 3; ++i) {
    co_await Scale(hint, 1.0f, PULSE_TIME, OutSine);
    co_await Scale(hint, i == 2 ? 0.0f : 0.9f, PULSE_TIME, InSine);
  }
  if (!hint) co_return;
  hint->transform().SetLocalScale(eng::Vec3(0.0f));
  hint->SetActive(false);
}

eng::Routine TutorialUI::HandRoutine() {
  eng::ObjectRef<eng::GameObject> hand = Hand;
  if (!hand) co_return;
  eng::Vec3 p = hand->transform().localPosition();
  // Recentres the hand, because a stopped sway leaves it off to one side and the new limits are
  // measured from here.
  p.x = 0.0f;
  hand->transform().SetLocalPosition(p);
  // A tenth of the screen's width either way, in the canvas units the hand lives in.
  float unitsPerPixel = 1.0f;
  // At a scale factor of 2, a 1080-pixel screen gives a reach of 108 pixels, or 54 canvas units.
  // The lower limit avoids dividing by zero.
  if (auto* rt = hand->GetComponent<eng::ui::RectTransform>())
    if (auto* canvas = rt->canvas()) unitsPerPixel = 1.0f / std::max(canvas->scaleFactor(), 1e-4f);
  const float reach = 0.1f * static_cast<float>(eng::Screen::width()) * unitsPerPixel;
  const eng::Vec3 left = p - eng::Vec3(reach, 0, 0), right = p + eng::Vec3(reach, 0, 0);
  co_await Move(hand, left, PULSE_TIME, OutSine);
  // Sways without an end of its own; ShowHand stops it through _handRoutine.
  for (;;) {
    co_await Move(hand, right, HAND_TIME, InOutSine);
    co_await Move(hand, left, HAND_TIME, InOutSine);
  }
}

}  // namespace race
