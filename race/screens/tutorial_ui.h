// The first levels' hint: a text that pops three times and a hand that sweeps left and right,
// animated frame by frame by its own routines; a run's end on the first levels clears both.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <functional>
#include <string>

namespace eng::ui {
class Text;
}

namespace race {

/// Hint text and pointing hand.
class TutorialUI : public eng::Behaviour {
  RACE_COMPONENT(TutorialUI)
 public:
  static constexpr int MAX_LEVEL_FOR_HINT = 3;
  static constexpr float PULSE_TIME = 0.25f;
  static constexpr float HAND_TIME = 0.5f;
  using Easing = std::function<float(float)>;

  eng::ObjectRef<eng::ui::Text> TextHint;
  eng::ObjectRef<eng::GameObject> Hand;

  /// Listens to the hub's OnAfterReset (nothing to do) and OnResult, and notes the level played.
  void Awake() override;
  void OnResult(bool result);
  /// Pops `text` three times (1.5 s), restarting from scale 0 if a hint was showing.
  void ShowText(const std::string& text);
  void ShowHand(bool flag);

  /// Frame-by-frame scale of `target` to a uniform `endScale`.
  eng::Routine Scale(eng::ObjectRef<eng::GameObject> target, float endScale, float time, Easing easing);
  /// Frame-by-frame local move of `target` to `endPos`.
  eng::Routine Move(eng::ObjectRef<eng::GameObject> target, eng::Vec3 endPos, float time, Easing easing);

  bool hintRunning() const { return _hintRoutine.IsRunning(); }
  bool handRunning() const { return _handRoutine.IsRunning(); }

 private:
  eng::Routine TextHintRoutine(std::string text);
  eng::Routine HandRoutine();
  eng::RoutineHandle _hintRoutine;
  eng::RoutineHandle _handRoutine;
  int _levelPlayed = 0;
};

}  // namespace race
