/*
 * Keeps the coin label in step with the saved bank. Both coin events ignore their amount and
 * reread the total, so the bank must be changed before the event is raised.
 */
#include "race/money/bank_display.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"

#include <fmt/format.h>

namespace race {

RACE_COMPONENT_DEFINE(BankDisplay)

void BankDisplay::Awake() {
  _fader = GetComponent<eng::ui::CanvasGroup>();
  GameEventManager::OnCollectCoins.Subscribe(this, [this](int c) { OnCollectCoins(c); });
  GameEventManager::OnSpendCoins.Subscribe(this, [this](int c) { OnSpendCoins(c); });
}

void BankDisplay::Start() { Refresh(); }
void BankDisplay::OnCollectCoins(int) { Refresh(); }
void BankDisplay::OnSpendCoins(int) { Refresh(); }

void BankDisplay::Refresh() {
  _lastCount = SessionInfo::Instance().PlayerData.Coins;
  if (!CoinCountText) return;
  // Stops the previous roll so two tweens never write the label together. With events at 0 and 0.3
  // seconds, the first roll is dropped during its delay and the second starts at 0.8.
  eng::Tweens::Kill(CoinCountText.get());
  eng::Tweens::Text(*CoinCountText, fmt::format("{0}", _lastCount), 1.0f, eng::ScrambleMode::Numerals)
      .SetEase(eng::Ease::OutSine)
      .SetDelay(0.5f)
      .SetTarget(CoinCountText.get());
}

}  // namespace race
