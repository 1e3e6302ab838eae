// The analytics SDK (GameAnalytics) behind a small interface of our own, and its stand-in.
#pragma once

#include "engine/platform/sdk_recorder.h"

#include <string>

namespace eng {

/// Progression event status, numbered as the analytics SDK does.
enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
/// Whether a resource event adds to (Source) or takes from (Sink) the player's stock.
enum class GAResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };

/// What the game asks of the analytics SDK.
class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;
  /// Starts the SDK; events sent before it are dropped by the real SDK.
  virtual void Initialize() = 0;
  virtual bool isInitialized() const = 0;
  /// A level moment, e.g. (Start, "1.0.3", "Level_0007").
  virtual void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02) = 0;
  /// The same with a score (the game sends 1 for a win and 0 for a loss on Complete).
  virtual void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02, int score) = 0;
  /// A free-form design event ("Tutorial:Done").
  virtual void AddDesignEvent(const std::string& eventId) = 0;
  virtual void AddDesignEvent(const std::string& eventId, float value) = 0;
  /// Currency earned or spent, with what it was for.
  virtual void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId) = 0;
};

/// Stands in for the GameAnalytics SDK: records and logs every call, sends nothing.
class GameAnalyticsRecorder : public IAnalyticsSdk, public SdkCallRecorder {
 public:
  GameAnalyticsRecorder() : SdkCallRecorder("GameAnalyticsRecorder") {}
  void Initialize() override;
  bool isInitialized() const override { return initialized_; }
  void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                           const std::string& progression02) override;
  void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                           const std::string& progression02, int score) override;
  void AddDesignEvent(const std::string& eventId) override;
  void AddDesignEvent(const std::string& eventId, float value) override;
  void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                        const std::string& itemType, const std::string& itemId) override;

 private:
  void WarnIfNotInitialized(const char* what) const;
  bool initialized_ = false;
};

/// "Start", "Complete", ...
const char* ToString(GAProgressionStatus status);
/// "Source", "Sink", "Undefined".
const char* ToString(GAResourceFlowType flow);
/// The progression string of a 1-based level: 7 gives "Level_0007".
std::string LevelProgressionString(int level);

}  // namespace eng
