/*
 * Runs the two result panels from their first fade-in to the reset that starts the next round.
 * Init must come before Display, since it finds the fader and background, notes the design alpha
 * and hides the panel. Display then plays one tween sequence, registered under the panel itself,
 * and enables the button as its last step. A click on that button leads to the hub's Reset, after
 * a coin payout and fade on success and directly on failure.
 */
#include "race/screens/result_panels.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"
#include "race/flow/tweakables.h"

namespace race {

RACE_COMPONENT_DEFINE(SuccessPanel)
RACE_COMPONENT_DEFINE(FailPanel)

namespace {
// The background dims the race to its own design alpha; the fader carries the panel's content.
void FadeIn(eng::Sequence& s, eng::ui::CanvasGroup* fader, eng::ui::Image* bg, float bgAlpha) {
  // Join runs the background's fade alongside the fader's, so together they take 0.25 s.
  if (fader) s.Append(eng::Tweens::Fade(*fader, 1.0f, 0.25f));
  if (bg) s.Join(eng::Tweens::Fade(*bg, bgAlpha, 0.25f));
}
}  // namespace

void SuccessPanel::Init() {
  _fader = GetComponent<eng::ui::CanvasGroup>();
  _backgroundImage = GetComponent<eng::ui::Image>();
  // Must be read before Display sets this alpha to zero, as it is the value the fade returns to.
  if (_backgroundImage) _backgroundAlpha = _backgroundImage->color.a;
  gameObject().SetActive(false);
  if (PlayAgainButton) PlayAgainButton->onClick.Subscribe(this, [this] { CollectCoinsAndClose(); });
}

void SuccessPanel::Display(float delay) {
  gameObject().SetActive(true);
  if (_backgroundImage) _backgroundImage->color.a = 0.0f;
  if (_fader) _fader->alpha = 0.0f;
  if (YouWin) YouWin->SetActive(true);
  if (PlayAgainButton) PlayAgainButton->interactable = false;
  // Clears what is left of an earlier sequence, whose final callback could enable the button too
  // soon.
  eng::Tweens::Kill(this);
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetId(this);
  // With a delay of 0.75 s the fade runs from 0.75 to 1.0 s, and the button then takes clicks.
  s.AppendInterval(delay);
  FadeIn(s, _fader.get(), _backgroundImage.get(), _backgroundAlpha);
  s.AppendCallback([this] {
    if (PlayAgainButton) PlayAgainButton->interactable = true;
  });
}

void SuccessPanel::CollectCoinsAndClose() {
  SessionInfo::Instance().AddCoins(Tweakables::Current().CoinsPerLevelBase);
  // Disabled straight after the payout, so further clicks during the fade do not bank the coins
  // again.
  if (PlayAgainButton) PlayAgainButton->interactable = false;
  eng::Tweens::Kill(this);
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetId(this);
  if (_fader) s.Append(eng::Tweens::Fade(*_fader, 0.0f, 0.25f).SetEase(eng::Ease::InSine));
  if (_backgroundImage) s.Join(eng::Tweens::Fade(*_backgroundImage, 0.0f, 0.25f).SetEase(eng::Ease::InSine));
  // The fade's 0.25 s plus this wait make up the 1.5 s before Close.
  s.AppendInterval(1.25f);
  s.AppendCallback([this] { Close(); });
}

void SuccessPanel::Close() {
  GameEventManager::Reset();
  gameObject().SetActive(false);
}

void FailPanel::Init() {
  _fader = GetComponent<eng::ui::CanvasGroup>();
  _backgroundImage = GetComponent<eng::ui::Image>();
  if (_backgroundImage) _backgroundAlpha = _backgroundImage->color.a;
  gameObject().SetActive(false);
  if (PlayAgainFailButton)
    PlayAgainFailButton->onClick.Subscribe(this, [this] {
      GameEventManager::Reset();
      gameObject().SetActive(false);
    });
}

void FailPanel::Display(float delay) {
  gameObject().SetActive(true);
  if (_backgroundImage) _backgroundImage->color.a = 0.0f;
  if (_fader) _fader->alpha = 0.0f;
  eng::ui::Button* button = PlayAgainFailButton.get();
  if (button) {
    button->interactable = false;
    // Scaled to zero so the button stays unseen while the panel fades in around it.
    button->transform().SetLocalScale(eng::Vec3(0.0f));
  }
  eng::Tweens::Kill(this);
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetId(this);
  s.AppendInterval(delay);
  FadeIn(s, _fader.get(), _backgroundImage.get(), _backgroundAlpha);
  // For a delay of 0.75 s the panel is up at 1.0 s, the button grows from 1.5 to 1.75 s, and only
  // then takes clicks.
  s.AppendInterval(0.5f);
  if (button) s.Append(eng::Tweens::Scale(button->transform(), 1.0f, 0.25f).SetEase(eng::Ease::OutBack));
  // Looks the button up again through its reference, because it may have gone since the sequence
  // was built.
  s.AppendCallback([this] {
    if (PlayAgainFailButton) PlayAgainFailButton->interactable = true;
  });
}

}  // namespace race
