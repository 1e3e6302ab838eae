#include "eventkit/strategies/advancement_event_manager.h"

#include "eventkit/events/precondition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eventkit {

void AdvancementEventManagerImpl::Init(AdvancementMetric metricToFollow, const std::vector<float>& metricMilestones,
                                       float milestoneStep) {
  _init = false;
  _metricToFollow = metricToFollow;
  _milestones = metricMilestones;
  _milestoneStep = milestoneStep;
  CheckIntegrity();
  _init = true;
}

void AdvancementEventManagerImpl::CheckIntegrity() const {
  if (_milestoneStep < 0.0f) throw EventKitError("You can't have a negative milestone step set");
  if (_milestones.empty()) throw EventKitError("You can't have an empty milestone list");
  if (_milestones[0] == 0.0f) throw EventKitError("First milestone can't be 0");
  for (size_t i = 1; i < _milestones.size(); ++i)
    if (!(_milestones[i] > _milestones[i - 1])) throw EventKitError("You can't have unordered milestone list");
}

void AdvancementEventManagerImpl::Reset() {
  if (!_init) throw EventKitError(NotInitMessage);
  _lastMilestone = 0.0f;
  _nextMilestone = _milestones[0];
}

void AdvancementEventManagerImpl::UpdateMetric(float v) {
  if (!_init) throw EventKitError(NotInitMessage);
  if (!(v >= _nextMilestone)) return;  // below the next milestone, or not a number
  _currentMetricValue = v;
  DetermineMilestones(v);
  _onMetricStepPassed.Raise(_metricToFollow, _lastMilestone, v);
}

void AdvancementEventManagerImpl::DetermineMilestones(float v) {
  _lastMilestone = _nextMilestone;
  const size_t n = _milestones.size();
  bool listed = std::find(_milestones.begin(), _milestones.end(), _nextMilestone) != _milestones.end();
  if (listed && v <= _milestones[n - 1]) {
    if (n < 2) return;
    for (size_t i = 1; i < n; ++i) {
      if (v >= _milestones[i]) {
        _lastMilestone = _milestones[i];
        continue;
      }
      _nextMilestone = _milestones[i];
      return;
    }
    return;  // ran past the end: the next milestone stays as it was
  }
  if (v < _nextMilestone) return;
  float a = _nextMilestone;
  if (!(_milestoneStep > 0.0f) || !std::isfinite(v)) {
    // No grid beyond the list (or no end to it): nothing further to reach.
    _lastMilestone = a;
    _nextMilestone = std::numeric_limits<float>::infinity();
    return;
  }
  // Jump most of the way, then step: the same grid as stepping one by one, without a loop of
  // millions of steps for a metric far beyond the list.
  float jumps = std::floor((v - a) / _milestoneStep) - 1.0f;
  if (jumps > 0.0f) a += jumps * _milestoneStep;
  while (v >= a + _milestoneStep && a + _milestoneStep > a) a += _milestoneStep;
  _lastMilestone = a;
  _nextMilestone = a + _milestoneStep;
}

}  // namespace eventkit
