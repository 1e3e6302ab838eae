// The rising "+N" over a racer's board: gains add up while it shows, losses are silent.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

namespace eng {
class WorldText;
}

namespace race {

/// Gain counter of a board; fades out 0.9 s after the last gain (with the defaults).
class PlayerCanvasCounter : public eng::Behaviour {
  RACE_COMPONENT(PlayerCanvasCounter)
 public:
  eng::ObjectRef<eng::WorldText> Text;
  float MainTimer = 0.8f;
  float FadeTimer = 0.2f;
  float TimerDelay = 0.1f;
  /// How far the counter rises, in world units.
  float MoveDistance = 1.0f;
  /// The counter's resting scale; a gain pops it by a quarter of it.
  float BaseScale = 1.0f;

  /// Remembers where the counter rests, then Reset().
  void Init();
  /// Back to rest: start position, invisible, sum 0.
  void Reset();
  /// Shows a gain (summed with the gains still showing); negative deltas change nothing.
  void UpdateWith(int delta);
  void OnProgressionUpdatedDelta(float) {}

  float alpha() const { return _alpha; }
  float sum() const { return _sum; }
  const std::string& text() const;

 private:
  void SetAlpha(float a);
  float _sum = 0;
  float _alpha = 0;
  eng::Vec3 _startPosition{0};
};

}  // namespace race
