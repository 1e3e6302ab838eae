// The trail of a moving object's recent positions, up to a path length, and where the object
// was a given distance back along it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <deque>

namespace tpl {

class PastRecorder : public eng::Behaviour {
  ENGINE_COMPONENT(PastRecorder)
 public:
  /// The trail keeps at most `distMax_` of path.
  void StartRecordPositions(float distMax_);
  /// A straight trail along +x in steps of 0.1 ending at `posFrom`, so followers do not jump.
  void GeneratePositionsAfterTeleport(eng::Vec3 posFrom);
  /// Appends a position (a repeat of the newest is ignored) and drops what falls off the end.
  void UpdateNewPosition(eng::Vec3 pos);
  /// The point `distFromOrigin_` back along the trail from the newest position; `posFallback_`
  /// when the trail is not that long.
  eng::Vec3 GetPosAtDist(float distFromOrigin_, eng::Vec3 posFallback_);
  int NbRecords() const { return static_cast<int>(allPos.size()); }
  /// Positions next to the newest one within `distThreshold_`, counted back until one is farther.
  int NbRecordsNearOrigin(float distThreshold_) const;
  float PathLength() const { return _pathLength; }
  /// Tools: the trail as red segments while the object is selected and `showDebug` is on.
  void DoGizmo(bool isSelected_) const;

  /// Draw the trail in the editor.
  bool showDebug = false;
  /// Oldest first.
  std::deque<eng::Vec3> allPos;

 private:
  float _distMax = 0.0f;
  float _pathLength = 0.0f;
  float _dist = 0.0f;
  float _distBetween = 0.0f;
  float _t = 0.0f;
};

}  // namespace tpl
