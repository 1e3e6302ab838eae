/*
 * Adds up play time and reports the moments when an ad could be shown, each of which restarts the
 * count.
 */
#include "eventkit/strategies/ads_event_strategy.h"

namespace eventkit {

AdsEventStrategyImpl::AdsEventStrategyImpl(EventManager* eventManager) : _eventManager(eventManager) {
  Precondition::CheckNotNull(eventManager);
}

void AdsEventStrategyImpl::SendAdEventIfAppropriate(AdType adType) {
  if (adType != AdType::Rewarded && adType != AdType::Interstitial) return;
  // At 29.9 seconds an interstitial is dropped and the count kept; at exactly 30 it passes.
  if (adType == AdType::Interstitial && _currentAccumulatedTime < MIN_TIME_BEFORE_DISPLAYING_ADS) return;
  // A rewarded ad clears the count too, so it also puts off the next interstitial.
  _currentAccumulatedTime = 0.0f;
  EventManager* events = _eventManager.get();
  Precondition::CheckNotNull(events);
  events->SendAdCouldBeDisplayedEvent();
}

void AdsEventStrategyImpl::UpdateTime(float timeInSec) { _currentAccumulatedTime += timeInSec; }

}  // namespace eventkit
