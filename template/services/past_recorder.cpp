/*
 * Keeps a queue of positions, oldest at the front, with a running path length that is adjusted as
 * points enter and leave. Lookups walk from the newest end backwards. The limit must be set before
 * positions are added, since at 0 only the newest survives.
 */
#include "template/services/past_recorder.h"

#include "engine/render/debug_lines.h"

#include <cmath>
#include <limits>

namespace tpl {

void PastRecorder::StartRecordPositions(float distMax_) { _distMax = distMax_; }

void PastRecorder::GeneratePositionsAfterTeleport(eng::Vec3 posFrom) {
  int n = static_cast<int>(std::floor(_distMax / 0.1f));
  allPos.clear();
  _pathLength = 0.0f;
  // Goes from the farthest point in, so the newest record is posFrom. A limit of 0.5 gives five
  // points, from +0.4 down to 0.
  for (int k = n - 1; k >= 0; --k) UpdateNewPosition(posFrom + eng::Vec3(k * 0.1f, 0.0f, 0.0f));
}

void PastRecorder::UpdateNewPosition(eng::Vec3 pos) {
  if (!allPos.empty()) {
    float step = eng::Distance(allPos.back(), pos);
    if (step < std::numeric_limits<float>::denorm_min()) return;
    _pathLength += step;
  }
  allPos.push_back(pos);
  // Whole segments go: with limit 1 and steps of 0.4, the fourth point makes 1.2 and dropping the
  // oldest leaves 0.8.
  while (allPos.size() > 1 && _pathLength > _distMax) {
    _pathLength -= eng::Distance(allPos[0], allPos[1]);
    allPos.pop_front();
  }
  // Clears the rounding error left by repeated subtraction.
  if (allPos.size() <= 1) _pathLength = 0.0f;
}

eng::Vec3 PastRecorder::GetPosAtDist(float distFromOrigin_, eng::Vec3 posFallback_) {
  _dist = 0.0f;
  for (size_t i = allPos.size(); i-- > 1;) {
    const eng::Vec3& newer = allPos[i];
    const eng::Vec3& older = allPos[i - 1];
    _distBetween = eng::Distance(newer, older);
    _dist += _distBetween;
    if (_dist > distFromOrigin_) {
      // With segments 1 long and a distance of 1.5, the sum reaches 2 and t is 0.5, halfway from
      // older to newer.
      _t = (_dist - distFromOrigin_) / _distBetween;
      return eng::LerpUnclamped(older, newer, _t);
    }
  }
  return posFallback_;
}

int PastRecorder::NbRecordsNearOrigin(float distThreshold_) const {
  if (allPos.empty()) return 0;
  const eng::Vec3& origin = allPos.back();
  int n = 0;
  for (size_t i = allPos.size() - 1; i-- > 0;) {
    if (eng::Distance(allPos[i], origin) > distThreshold_) break;
    ++n;
  }
  return n;
}

}  // namespace tpl

namespace tpl {

void PastRecorder::DoGizmo(bool isSelected_) const {
  if (!showDebug || !isSelected_) return;
  for (size_t i = 1; i < allPos.size(); ++i) eng::Debug::DrawLine(allPos[i - 1], allPos[i], eng::Colors::red);
}

}  // namespace tpl
