/*
 * Keeps the button's object hidden until a result arrives, then shows it with its texts off and
 * its clicks disabled. One second later a delayed call reveals the label, adds the info line after
 * a loss, and enables the button.
 */
#include "race/screens/next_level_button.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"

namespace race {

RACE_COMPONENT_DEFINE(NextLevelButton)

void NextLevelButton::Awake() {
  _button = GetComponent<eng::ui::Button>();
  GameEventManager::OnResult.Subscribe(this, [this](bool win) { OnFinish(win); });
  gameObject().SetActive(false);
}

void NextLevelButton::OnFinish(bool canAdvance) {
  if (NextLevelText) NextLevelText->text = canAdvance ? "NEXT LEVEL" : "TRY AGAIN";
  gameObject().SetActive(true);
  if (_button) _button->interactable = false;
  if (NextLevelText) NextLevelText->gameObject().SetActive(false);
  if (InfoText) InfoText->gameObject().SetActive(false);
  // A second result within the second replaces the pending reveal, so an older outcome cannot set
  // the info line.
  eng::Tweens::Kill(this);
  eng::Tweens::DelayedCall(1.0f, [this, canAdvance] {
    if (NextLevelText) NextLevelText->gameObject().SetActive(true);
    if (InfoText) InfoText->gameObject().SetActive(!canAdvance);
    if (_button) _button->interactable = true;
  }).SetId(this);
}

}  // namespace race
