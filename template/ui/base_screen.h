// A screen that is shown and hidden through four visibility states, raising each one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace tpl {

enum class ScreenVisibilityState { Displaying = 0, Displayed = 1, Hiding = 2, Hidden = 3 };

/// Base of the kit's screens. A screen must be initialised (hidden) before it is shown;
/// showing a shown screen or hiding a hidden one does nothing.
class BaseScreen : public eng::Behaviour {
  ENGINE_COMPONENT(BaseScreen)
 public:
  /// Raised on every state change, in order.
  eng::Event<ScreenVisibilityState> ScreenVisibilityChanged;

  /// Hides the screen's object and marks the screen ready.
  void Init();
  ScreenVisibilityState GetVisibilityState() const { return _currentScreenVisibility; }
  bool IsInit() const { return _init; }
  /// Hidden → Displaying → Displayed. Throws std::logic_error before Init.
  virtual void DisplayScreen();
  /// Displayed → Hiding → Hidden. Throws std::logic_error before Init.
  virtual void HideScreen();

 protected:
  void SetState(ScreenVisibilityState state);

 private:
  bool _init = false;
  ScreenVisibilityState _currentScreenVisibility = ScreenVisibilityState::Hidden;
};

}  // namespace tpl
