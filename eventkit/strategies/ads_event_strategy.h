// Decides when an ad could have been shown: a rewarded ad always, an interstitial only after
// 30 seconds of play since the last such moment.
#pragma once

#include "eventkit/manager/event_manager.h"

namespace eventkit {

enum class AdType { Interstitial = 0, Rewarded = 1 };

class AdsEventStrategy {
 public:
  virtual ~AdsEventStrategy() = default;
  virtual void SendAdEventIfAppropriate(AdType adType) = 0;
  /// Adds a frame's scaled seconds of play.
  virtual void UpdateTime(float timeInSec) = 0;
};

class AdsEventStrategyImpl final : public AdsEventStrategy {
 public:
  static constexpr float MIN_TIME_BEFORE_DISPLAYING_ADS = 30.0f;

  /// eventManager must be given ("Object is null").
  explicit AdsEventStrategyImpl(EventManager* eventManager);
  void SendAdEventIfAppropriate(AdType adType) override;
  void UpdateTime(float timeInSec) override;
  float currentAccumulatedTime() const { return _currentAccumulatedTime; }

 private:
  SourceRef<EventManager> _eventManager;
  float _currentAccumulatedTime = 0.0f;
};

}  // namespace eventkit
