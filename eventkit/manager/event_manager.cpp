/*
 * Turns game moments into analytics events by reading the statistics and level sources, filling
 * one shared JSON object and handing its text to the GameEventSender. The sender must be set
 * before Init, which stores the sources and creates the object. A typical event runs CheckInit,
 * its reads, StartValue, its own fields and then Send. Since the object is shared, a value belongs
 * to one event only until the next StartValue. Some events are also reported to the analytics SDK,
 * as design or resource events.
 */
#include "eventkit/manager/event_manager.h"

#include "engine/platform/sdks.h"
#include "eventkit/sender/game_event_sender.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace eventkit {
namespace {
// An absent text is written as a JSON null.
EventValueJson TextOrNull(const NullableText& t) { return t.isNull() ? EventValueJson() : EventValueJson(t.get()); }
// Analytics ids are plain strings, so here a missing text becomes empty: an absent menu name gives
// "enter_menu:", while the event's own value holds a JSON null.
std::string TextOrEmpty(const NullableText& t) { return t.isNull() ? std::string() : t.get(); }
}  // namespace

// These texts go out in resource events and analytics reports, so renaming one changes the
// reported data. The switch has no default, which lets a compiler that checks enum switches point
// out a missing case.
std::string GamestatTypeName(EnumGamestatTypeStd type) {
  switch (type) {
    case EnumGamestatTypeStd::None: return "None";
    case EnumGamestatTypeStd::Score: return "Score";
    case EnumGamestatTypeStd::TimePlayedSecs: return "TimePlayedSecs";
    case EnumGamestatTypeStd::Distance: return "Distance";
    case EnumGamestatTypeStd::Death: return "Death";
    case EnumGamestatTypeStd::Level: return "Level";
    case EnumGamestatTypeStd::LevelProgress: return "LevelProgress";
    case EnumGamestatTypeStd::TimeSinceAppLaunchSecs: return "TimeSinceAppLaunchSecs";
    case EnumGamestatTypeStd::Obstacle: return "Obstacle";
    case EnumGamestatTypeStd::Bonus: return "Bonus";
    case EnumGamestatTypeStd::NbGames: return "NbGames";
    case EnumGamestatTypeStd::SoftCurrency: return "SoftCurrency";
    case EnumGamestatTypeStd::HardCurrency: return "HardCurrency";
  }
  // Outside the table the number stands for itself, as an enum's text form does.
  return std::to_string(static_cast<int>(type));
}

// Snapshot of the three persistent totals, taken before the shared object is cleared. ReadTotals
// fills it by position, so the field order here must match the order there.
struct EventManagerBehavior::Totals {
  int playedGames = 0;
  float appTime = 0;
  float playedTime = 0;
};

EventManagerBehavior::EventManagerBehavior() = default;
// Carries over the base and the sender only. The sources and the value object stay behind, so a
// copy needs its own Init before it can send the standard events.
EventManagerBehavior::EventManagerBehavior(const EventManagerBehavior& o)
    : eng::Behaviour(o), _gameEventSender(o._gameEventSender) {}
EventManagerBehavior::~EventManagerBehavior() = default;

void EventManagerBehavior::SetGameEventSender(GameEventSender* sender) { _gameEventSender = sender; }
GameEventSender* EventManagerBehavior::gameEventSender() const { return _gameEventSender.get(); }

// Reports a missing sender at start-up instead of at the first event.
void EventManagerBehavior::Start() { Precondition::CheckNotNull(_gameEventSender.get()); }

// [SECTION] set-up and the sender's own queries

void EventManagerBehavior::Init(const EventManagerSources& coreGameManager, bool isRelease) {
  // The sources are stored unchecked; a null one throws later, at the first event that reads it.
  _statistics = coreGameManager.statistics;
  _realLevel = coreGameManager.realLevel;
  _savedLevel = coreGameManager.savedLevel;
  _isRelease = isRelease;
  _eventDictionary = std::make_unique<EventValueJson>(EventValueJson::object());
  Sender().Init(isRelease);
  // Set last: when the sender is missing, the line above throws and a first Init leaves the
  // manager uninitialised.
  _init = true;
}

// Needs a sender but no Init, as it uses neither the sources nor the value object.
std::string EventManagerBehavior::GetInstallationId() { return Sender().InstallationId(); }

void EventManagerBehavior::EnableTrackingTransparency(bool enable) { Sender().EnableTrackingTransparency(enable); }

// [SECTION] reads

void EventManagerBehavior::CheckInit() const {
  // Also protects the value object, which StartValue dereferences without a check of its own and
  // which exists only after Init.
  if (!_init) throw EventKitError(NotInitMessage);
}

// The sender is looked up and checked at each use, so a missing one ends in an EventKitError and
// not in a null dereference.
GameEventSender& EventManagerBehavior::Sender() const {
  GameEventSender* s = _gameEventSender.get();
  Precondition::CheckNotNull(s);
  return *s;
}

float EventManagerBehavior::Persistent(EnumGamestatTypeStd type) const {
  GamestatSource* s = _statistics.get();
  Precondition::CheckNotNull(s);
  return s->GetValuePersistent(type);
}

// The statistic is a float and is rounded down: 7.9 gives 7 games, NaN or infinity gives 0.
int EventManagerBehavior::PlayedGames() const {
  float v = Persistent(EnumGamestatTypeStd::NbGames);
  // A statistic that is not a number counts no games rather than an undefined conversion.
  return std::isfinite(v) ? static_cast<int>(std::floor(v)) : 0;
}

// Reads the current value, not the persistent one that the totals use for the same statistic.
float EventManagerBehavior::LevelTime() const {
  GamestatSource* s = _statistics.get();
  Precondition::CheckNotNull(s);
  return s->GetValueCurrent(EnumGamestatTypeStd::TimePlayedSecs);
}

// Adds one to the source's number, so a saved 0 is reported as level 1. RealLevel passes its
// number on unchanged; check which of the two an event uses before changing either.
int EventManagerBehavior::SavedLevel() const {
  SavedLevelSource* s = _savedLevel.get();
  Precondition::CheckNotNull(s);
  return s->SavedLevelNumber() + 1;
}

int EventManagerBehavior::RealLevel() const {
  RealLevelSource* s = _realLevel.get();
  Precondition::CheckNotNull(s);
  return s->RealLevel();
}

EventManagerBehavior::Totals EventManagerBehavior::ReadTotals() const {
  return {PlayedGames(), Persistent(EnumGamestatTypeStd::TimeSinceAppLaunchSecs),
          Persistent(EnumGamestatTypeStd::TimePlayedSecs)};
}

// [SECTION] the value object

EventValueJson& EventManagerBehavior::StartValue() {
  EventValueJson& d = *_eventDictionary;
  // Starting from a fresh object keeps fields of the previous event out, such as a level id from
  // start_level in a later enter_menu.
  d = EventValueJson::object();
  d["app_key"] = Sender().GetPrototypeKey();
  return d;
}

// Call it after StartValue, which would otherwise wipe the totals again.
void EventManagerBehavior::PutTotals(const Totals& t) {
  EventValueJson& d = *_eventDictionary;
  d[ValueTotalPlayedGames] = t.playedGames;
  d[ValueTotalAppTime] = t.appTime;
  d[ValueTotalPlayedTime] = t.playedTime;
}

void EventManagerBehavior::Send(const char* eventType) {
  // Text that is not valid UTF-8 (a name typed on a device) is replaced, never a failed event.
  Sender().SendEvent(eventType, _eventDictionary->dump(-1, ' ', false, EventValueJson::error_handler_t::replace));
}

// [SECTION] the standard events

void EventManagerBehavior::SendApplicationStartEvent(int maxLevel) {
  CheckInit();
  // Reads come before StartValue here and in the other events, so a missing source throws before
  // the shared object is touched and nothing is sent.
  Totals t = ReadTotals();
  EventValueJson& d = StartValue();
  d[ValueMaxLevelApp] = maxLevel;
  PutTotals(t);
  Send("application_start");
}

void EventManagerBehavior::SendUserStatusEvent(int /*maxLevel*/) {
  CheckInit();
  Totals t = ReadTotals();
  StartValue();
  PutTotals(t);
  Send("current_user_status");
}

void EventManagerBehavior::SendStartLevelEvent() {
  CheckInit();
  int level = SavedLevel();
  Totals t = ReadTotals();
  EventValueJson& d = StartValue();
  d[ValueLevelId] = level;
  PutTotals(t);
  Send("start_level");
}

// With a saved number of 4 and a win, this sends level 5, true, the three totals and the time of
// the current level.
void EventManagerBehavior::SendEndLevelEvent(bool win) {
  CheckInit();
  int level = SavedLevel();
  Totals t = ReadTotals();
  float levelTime = LevelTime();
  EventValueJson& d = StartValue();
  d[ValueLevelId] = level;
  d[ValueWin] = win;
  PutTotals(t);
  d[ValueLevelTime] = levelTime;
  Send("end_level");
}

void EventManagerBehavior::SendFinishAllLevelsEvent() {
  CheckInit();
  Totals t = ReadTotals();
  StartValue();
  PutTotals(t);
  // Analytics is told before the sender, so the design event has already been reported if Send
  // throws.
  eng::Sdks::Analytics().AddDesignEvent("finish_game");
  Send("finish_game");
}

// Sends no totals, yet still needs the statistics source for the level time, besides the real
// level source.
void EventManagerBehavior::SendCriticalFramerateEvent(int fps) {
  CheckInit();
  int level = RealLevel();
  float levelTime = LevelTime();
  EventValueJson& d = StartValue();
  d[ValueLevelId] = level;
  d[ValueLevelTime] = levelTime;
  d[ValueFps] = fps;
  Send("critical_framerate");
}

void EventManagerBehavior::SendPerfectActionEvent(const NullableText& action) {
  CheckInit();
  int level = RealLevel();
  float levelTime = LevelTime();
  EventValueJson& d = StartValue();
  d[ValueLevelId] = level;
  d[ValueAction] = TextOrNull(action);
  d[ValueLevelTime] = levelTime;
  eng::Sdks::Analytics().AddDesignEvent("perfect_action:" + TextOrEmpty(action));
  Send("perfect_action");
}

// The menu events read no source; Init and a sender are enough.
void EventManagerBehavior::SendEnterMenuEvent(const NullableText& menuName) {
  CheckInit();
  StartValue()[ValueMenuName] = TextOrNull(menuName);
  eng::Sdks::Analytics().AddDesignEvent("enter_menu:" + TextOrEmpty(menuName));
  Send("enter_menu");
}

void EventManagerBehavior::SendExitMenuEvent(const NullableText& menuName) {
  CheckInit();
  StartValue()[ValueMenuName] = TextOrNull(menuName);
  eng::Sdks::Analytics().AddDesignEvent("exit_menu:" + TextOrEmpty(menuName));
  Send("exit_menu");
}

// Goes to the sender only; unlike entering or leaving a menu, a click makes no design event.
void EventManagerBehavior::SendUiButtonClicked(const NullableText& menuName, const NullableText& buttonName) {
  CheckInit();
  EventValueJson& d = StartValue();
  d[ValueMenuName] = TextOrNull(menuName);
  d[ValueButtonName] = TextOrNull(buttonName);
  Send("ui_click_button");
}

// Shared body of the two resource events, which differ in the event type passed in. The value
// carries both balances, while analytics gets old minus new: spending from 100 down to 70 reports
// 30. The subtraction runs in 64 bits because two extreme ints could overflow 32, and only the
// result becomes a float.
void EventManagerBehavior::SendResourceEvent(const char* eventType, EnumGamestatTypeStd type, int oldValue,
                                             int newValue, const NullableText& reason) {
  CheckInit();
  EventValueJson& d = StartValue();
  d[ValueResourceType] = GamestatTypeName(type);
  d[ValueOldCurrencyValue] = oldValue;
  d[ValueNewCurrencyValue] = newValue;
  d[ValueReason] = TextOrNull(reason);
  Send(eventType);
  // The analytics report follows the event here, unlike the design events.
  eng::Sdks::Analytics().AddResourceEvent(eng::GAResourceFlowType::Sink, GamestatTypeName(type),
                                          static_cast<float>(static_cast<int64_t>(oldValue) - newValue),
                                          "currency_spent", TextOrEmpty(reason));
}

void EventManagerBehavior::SendResourceSpentEvent(EnumGamestatTypeStd type, int oldValue, int newValue,
                                                  const NullableText& reason) {
  SendResourceEvent("resource_spent", type, oldValue, newValue, reason);
}

void EventManagerBehavior::SendResourceAcquiredEvent(EnumGamestatTypeStd type, int oldValue, int newValue,
                                                     const NullableText& reason) {
  SendResourceEvent("resource_acquired", type, oldValue, newValue, reason);
}

void EventManagerBehavior::SendGenericActionEvent(const NullableText& action, const EventValueJson* value) {
  CheckInit();
  int level = RealLevel();
  float levelTime = LevelTime();
  EventValueJson& d = StartValue();
  d[ValueLevelId] = level;
  d[ValueAction] = TextOrNull(action);
  d[ValueLevelTime] = levelTime;
  // The caller's JSON is copied into the event and may be changed or freed after the call; a null
  // pointer is sent as a JSON null.
  d[ValueGenericActionValue] = value ? *value : EventValueJson();
  eng::Sdks::Analytics().AddDesignEvent("generic_action:" + TextOrEmpty(action));
  Send("generic_action");
}

// Skips CheckInit and the shared object: it sends an empty value text and needs only the sender.
void EventManagerBehavior::SendAdCouldBeDisplayedEvent() { Sender().SendEvent("simulate_ad_display", ""); }

}  // namespace eventkit
