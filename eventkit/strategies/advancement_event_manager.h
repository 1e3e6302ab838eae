// Turns a growing metric (score or level progress) into milestone notifications: first the
// listed milestones, then a regular grid of steps beyond the last one.
#pragma once

#include "engine/core/event.h"

#include <vector>

namespace eventkit {

enum class AdvancementMetric { Progress = 0, Score = 1 };

/// The kit's default milestone lists and steps.
namespace AdvancementConstant {
inline constexpr float DEFAULT_SCORE_STEP = 30.0f;
inline const std::vector<float> DEFAULT_SCORE_ADVANCEMENT_STRATEGY = {1, 5, 10, 20, 50, 100};
inline constexpr float DEFAULT_PROGRESS_STEP = 0.1f;
inline const std::vector<float> DEFAULT_PROGRESS_ADVANCEMENT_STRATEGY = {0.01f, 0.05f, 0.1f, 0.2f, 0.5f,
                                                                          0.75f, 0.85f, 0.9f, 0.95f};
}  // namespace AdvancementConstant

/// (metric, milestone passed, metric value that passed it).
using MetricStepCompletion = eng::Event<AdvancementMetric, float, float>;

class AdvancementEventManager {
 public:
  static constexpr const char* NotInitMessage = "You must call Init() before any other method";

  virtual ~AdvancementEventManager() = default;
  virtual MetricStepCompletion& OnMetricStepPassed() = 0;
  /// Checks the list and step; a failed check leaves the manager uninitialised.
  virtual void Init(AdvancementMetric metricToFollow, const std::vector<float>& metricMilestones, float milestoneStep) = 0;
  virtual bool IsInit() const = 0;
  virtual void UpdateMetric(float metricNewValue) = 0;
  /// Back to the start of the list.
  virtual void Reset() = 0;
};

class AdvancementEventManagerImpl final : public AdvancementEventManager {
 public:
  MetricStepCompletion& OnMetricStepPassed() override { return _onMetricStepPassed; }
  void Init(AdvancementMetric metricToFollow, const std::vector<float>& metricMilestones, float milestoneStep) override;
  bool IsInit() const override { return _init; }
  void UpdateMetric(float metricNewValue) override;
  void Reset() override;

  float currentMetricValue() const { return _currentMetricValue; }
  float lastMilestone() const { return _lastMilestone; }
  float nextMilestone() const { return _nextMilestone; }

 private:
  void CheckIntegrity() const;
  void DetermineMilestones(float value);

  MetricStepCompletion _onMetricStepPassed;
  AdvancementMetric _metricToFollow = AdvancementMetric::Progress;
  std::vector<float> _milestones;
  float _milestoneStep = 0.0f;
  bool _init = false;
  float _currentMetricValue = 0.0f;
  float _lastMilestone = 0.0f;
  float _nextMilestone = 0.0f;
};

}  // namespace eventkit
