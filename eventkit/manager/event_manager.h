// The kit's standard events: one interface through which the template and the game report
// game-play moments, and the scene component that turns each into a JSON value object for the
// event sender (and, for some, a call to the analytics SDK).
#pragma once

#include "engine/core/component.h"
#include "eventkit/events/precondition.h"
#include "eventkit/manager/event_sources.h"
#include "eventkit/manager/event_value_json.h"

#include <memory>
#include <string>

namespace eventkit {

class GameEventSender;

/// The standard events, in the interface's order.
class EventManager {
 public:
  virtual ~EventManager() = default;
  /// Stores the sources and the release flag and initialises the sender.
  virtual void Init(const EventManagerSources& coreGameManager, bool isRelease) = 0;
  virtual std::string GetInstallationId() = 0;
  virtual void EnableTrackingTransparency(bool enable) = 0;
  virtual void SendApplicationStartEvent(int maxLevel) = 0;
  /// maxLevel is accepted for its callers' sake; the event carries no field for it.
  virtual void SendUserStatusEvent(int maxLevel) = 0;
  virtual void SendStartLevelEvent() = 0;
  virtual void SendEndLevelEvent(bool win) = 0;
  virtual void SendFinishAllLevelsEvent() = 0;
  virtual void SendCriticalFramerateEvent(int fps) = 0;
  virtual void SendPerfectActionEvent(const NullableText& action) = 0;
  virtual void SendEnterMenuEvent(const NullableText& menuName) = 0;
  virtual void SendExitMenuEvent(const NullableText& menuName) = 0;
  virtual void SendUiButtonClicked(const NullableText& menuName, const NullableText& buttonName) = 0;
  virtual void SendResourceSpentEvent(EnumGamestatTypeStd type, int oldValue, int newValue, const NullableText& reason) = 0;
  virtual void SendResourceAcquiredEvent(EnumGamestatTypeStd type, int oldValue, int newValue,
                                         const NullableText& reason) = 0;
  /// `value` is a JSON object nested under "value", or nullptr for a JSON null.
  virtual void SendGenericActionEvent(const NullableText& action, const EventValueJson* value) = 0;
  /// Needs no Init of its own: hands "simulate_ad_display" with an empty value to the sender.
  virtual void SendAdCouldBeDisplayedEvent() = 0;
};

/// The scene component behind EventManager; its sender is assigned when the scene is built.
class EventManagerBehavior : public eng::Behaviour, public EventManager {
  ENGINE_COMPONENT(EventManagerBehavior)
 public:
  // The keys as sent.
  static constexpr const char* ValueLevelId = "levelId";
  static constexpr const char* ValueMaxLevelApp = "max_level_app";
  static constexpr const char* ValueTotalPlayedGames = "total_played_game";
  static constexpr const char* ValueTotalAppTime = "total_app_time";
  static constexpr const char* ValueTotalPlayedTime = "total_played_time";
  static constexpr const char* ValueLevelTime = "level_time";
  static constexpr const char* ValueWin = "win";
  static constexpr const char* ValueAction = "action";
  static constexpr const char* ValueGenericActionValue = "value";
  static constexpr const char* ValueSoftCurrency = "total_soft_currency";
  static constexpr const char* ValueHardCurrency = "total_hard_currency";
  static constexpr const char* ValueResourceType = "resource_type";
  static constexpr const char* ValueOldCurrencyValue = "old_value";
  static constexpr const char* ValueNewCurrencyValue = "new_value";
  static constexpr const char* ValueReason = "reason";
  static constexpr const char* ValueMenuName = "menu_name";
  static constexpr const char* ValueButtonName = "button_name";
  static constexpr const char* ValueFps = "fps";
  static constexpr const char* ValueAtt = "authorization_status";

  static constexpr const char* NotInitMessage =
      "You need to call init before calling any other method of the EventManager";

  EventManagerBehavior();
  EventManagerBehavior(const EventManagerBehavior& o);
  ~EventManagerBehavior() override;

  void SetGameEventSender(GameEventSender* sender);
  GameEventSender* gameEventSender() const;
  bool isInit() const { return _init; }

  /// A scene whose sender was never assigned fails here with "Object is null".
  void Start() override;

  void Init(const EventManagerSources& coreGameManager, bool isRelease) override;
  std::string GetInstallationId() override;
  void EnableTrackingTransparency(bool enable) override;
  void SendApplicationStartEvent(int maxLevel) override;
  void SendUserStatusEvent(int maxLevel) override;
  void SendStartLevelEvent() override;
  void SendEndLevelEvent(bool win) override;
  void SendFinishAllLevelsEvent() override;
  void SendCriticalFramerateEvent(int fps) override;
  void SendPerfectActionEvent(const NullableText& action) override;
  void SendEnterMenuEvent(const NullableText& menuName) override;
  void SendExitMenuEvent(const NullableText& menuName) override;
  void SendUiButtonClicked(const NullableText& menuName, const NullableText& buttonName) override;
  void SendResourceSpentEvent(EnumGamestatTypeStd type, int oldValue, int newValue, const NullableText& reason) override;
  void SendResourceAcquiredEvent(EnumGamestatTypeStd type, int oldValue, int newValue, const NullableText& reason) override;
  void SendGenericActionEvent(const NullableText& action, const EventValueJson* value) override;
  void SendAdCouldBeDisplayedEvent() override;

 private:
  struct Totals;
  void CheckInit() const;
  GameEventSender& Sender() const;
  int PlayedGames() const;
  float Persistent(EnumGamestatTypeStd type) const;
  float LevelTime() const;
  int SavedLevel() const;
  int RealLevel() const;
  Totals ReadTotals() const;
  /// Clears the shared value object and puts "app_key" first.
  EventValueJson& StartValue();
  void PutTotals(const Totals& t);
  void Send(const char* eventType);
  void SendResourceEvent(const char* eventType, EnumGamestatTypeStd type, int oldValue, int newValue,
                         const NullableText& reason);

  eng::ObjectRef<GameEventSender> _gameEventSender;
  SourceRef<GamestatSource> _statistics;
  SourceRef<RealLevelSource> _realLevel;
  SourceRef<SavedLevelSource> _savedLevel;
  bool _isRelease = false;
  bool _init = false;
  std::unique_ptr<EventValueJson> _eventDictionary;
};

}  // namespace eventkit
