// What the frame asks of the event kit's event manager and strategies. The frame talks to these
// small interfaces; the set-up hands in the kit's objects behind them (or nothing: the frame
// then skips its reports, which is how headless runs without a collector go).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

namespace eventkit {
class CurrencyManager;
class EventManager;
class FpsManager;
class RoutineLauncher;
}  // namespace eventkit

namespace tpl {

class CoreGameManager;

/// The standard events the frame sends.
class FrameEventManager {
 public:
  virtual ~FrameEventManager() = default;
  virtual void Init(CoreGameManager& game, bool isRelease) = 0;
  virtual void SendApplicationStartEvent(int nbMaxLevel) = 0;
  virtual void SendUserStatusEvent(int nbMaxLevel) = 0;
  virtual void SendStartLevelEvent() = 0;
  virtual void SendEndLevelEvent(bool win) = 0;
  virtual void EnableTrackingTransparency(bool enabled) = 0;
  /// The kit's own event manager behind this one, for screens that send any standard event by
  /// hand (the event screen); nullptr when the reports go elsewhere.
  virtual eventkit::EventManager* KitEvents() { return nullptr; }
};

enum class AdType { Interstitial = 0, Rewarded = 1 };

/// When an ad moment is worth an event.
class FrameAdsEventStrategy {
 public:
  virtual ~FrameAdsEventStrategy() = default;
  virtual void SendAdEventIfAppropriate(AdType type) = 0;
  virtual void UpdateTime(float deltaSecs) = 0;
};

/// Reports frame rates under the critical limit.
class FrameCriticalFramerateEventSender {
 public:
  virtual ~FrameCriticalFramerateEventSender() = default;
  /// `fpsManager` is the frame's frame-rate counter ("Object is null" when it has none).
  virtual void Init(FrameEventManager& events, eventkit::RoutineLauncher& launcher, eventkit::FpsManager* fpsManager,
                    int criticalFpsLimit, bool isRelease) = 0;
};

enum class AdvancementMetric { Progress = 0, Score = 1 };

/// Milestone events along a statistic.
class FrameAdvancementEventManager {
 public:
  virtual ~FrameAdvancementEventManager() = default;
  virtual void Init(AdvancementMetric metric, const std::vector<float>& milestones, float milestoneStep) = 0;
  virtual bool IsInit() const = 0;
  virtual void UpdateMetric(float value) = 0;
};

/// The kit's parts as the set-up hands them to the frame.
struct EventKitParts {
  std::shared_ptr<FrameEventManager> eventManager;
  /// Makes the ad strategy around the event manager (start-up step 10).
  std::function<std::unique_ptr<FrameAdsEventStrategy>(FrameEventManager&)> makeAdsEventStrategy;
  /// Makes the critical frame-rate sender (start-up step 3), initialised at step 11.
  std::function<std::unique_ptr<FrameCriticalFramerateEventSender>()> makeCriticalFramerateEventSender;
  std::shared_ptr<FrameAdvancementEventManager> advancementEventManager;
  /// Soft and hard currency in their statistics, spendings reported.
  std::shared_ptr<eventkit::CurrencyManager> currencyManager;
  /// Whether the session pinger starts (step 8); headless runs without a collector keep it off.
  bool startSessionPinger = true;
  /// Another collector's base URL: events go to <url>/ev and pings to <url>/ping, whatever the
  /// release flag; unset keeps the configured endpoints.
  std::optional<std::string> eventsUrl;
};

}  // namespace tpl
