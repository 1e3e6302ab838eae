// The saved-coin counter between races: rolls to the bank total half a second after coins move.
#pragma once

#include "race/flow/scene_singleton.h"

namespace eng::ui {
class Text;
class CanvasGroup;
}  // namespace eng::ui

namespace race {

/// Scene singleton of the bank counter.
class BankDisplay : public SceneSingleton<BankDisplay> {
  RACE_COMPONENT(BankDisplay)
 public:
  eng::ObjectRef<eng::ui::Text> CoinCountText;

  /// Listens to the hub's coin events.
  void Awake() override;
  /// Shows the saved total once.
  void Start() override;
  void OnCollectCoins(int count);
  void OnSpendCoins(int count);
  int lastCount() const { return _lastCount; }

 private:
  void Refresh();
  int _lastCount = 0;
  eng::ObjectRef<eng::ui::CanvasGroup> _fader;
};

}  // namespace race
