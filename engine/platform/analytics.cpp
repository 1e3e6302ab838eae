/*
 * Turns analytics calls into text entries for the call recorder instead of sending them. Each
 * event method first checks the flag that Initialize sets, then passes its name and arguments, all
 * rendered as strings, to Record. The check only warns: an event sent too early is still recorded.
 */
#include "engine/platform/analytics.h"

#include "engine/core/log.h"

#include <fmt/format.h>

namespace eng {

const char* ToString(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Undefined: return "Undefined";
    case GAProgressionStatus::Start: return "Start";
    case GAProgressionStatus::Complete: return "Complete";
    case GAProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer; the switch
  // has no default, so compilers can warn when a new status lacks a case.
  return "Undefined";
}

const char* ToString(GAResourceFlowType flow) {
  switch (flow) {
    case GAResourceFlowType::Undefined: return "Undefined";
    case GAResourceFlowType::Source: return "Source";
    case GAResourceFlowType::Sink: return "Sink";
  }
  return "Undefined";
}

// Four is a minimum width, so level 12345 gives "Level_12345" rather than being cut.
std::string LevelProgressionString(int level) { return fmt::format("Level_{:04d}", level); }

void GameAnalyticsRecorder::WarnIfNotInitialized(const char* what) const {
  // The real SDK drops such events; say so instead of hiding an ordering fault.
  if (!initialized_) Log::Warning("[GameAnalyticsRecorder] {} before Initialize: the real SDK would drop it", what);
}

void GameAnalyticsRecorder::Initialize() {
  initialized_ = true;
  Record("Initialize");
}

void GameAnalyticsRecorder::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                const std::string& progression02) {
  WarnIfNotInitialized("AddProgressionEvent");
  Record("AddProgressionEvent", {ToString(status), progression01, progression02});
}

void GameAnalyticsRecorder::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                const std::string& progression02, int score) {
  WarnIfNotInitialized("AddProgressionEvent");
  Record("AddProgressionEvent", {ToString(status), progression01, progression02, std::to_string(score)});
}

void GameAnalyticsRecorder::AddDesignEvent(const std::string& eventId) {
  WarnIfNotInitialized("AddDesignEvent");
  Record("AddDesignEvent", {eventId});
}

void GameAnalyticsRecorder::AddDesignEvent(const std::string& eventId, float value) {
  WarnIfNotInitialized("AddDesignEvent");
  // The shortest text that reads back as the same float: 2.5 becomes "2.5", where std::to_string
  // would give "2.500000".
  Record("AddDesignEvent", {eventId, fmt::format("{}", value)});
}

void GameAnalyticsRecorder::AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                             const std::string& itemType, const std::string& itemId) {
  WarnIfNotInitialized("AddResourceEvent");
  Record("AddResourceEvent", {ToString(flow), currency, fmt::format("{}", amount), itemType, itemId});
}

}  // namespace eng
