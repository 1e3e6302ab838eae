/*
 * Sends level start and level complete events to analytics, each with the app version and a level
 * name built by one shared helper, so both events of a level carry the same name.
 */
#include "race/flow/progression_report.h"

#include "engine/core/application.h"
#include "engine/platform/analytics.h"
#include "engine/platform/sdks.h"

namespace race {

// Callers pass the stored number; level 0 is reported as level 1.
std::string LevelProgressionName(int levelNumber) { return eng::LevelProgressionString(levelNumber + 1); }

void ReportLevelStart(int levelNumber) {
  eng::Sdks::Analytics().AddProgressionEvent(eng::GAProgressionStatus::Start, eng::Application::version(),
                                             LevelProgressionName(levelNumber));
}

void ReportLevelComplete(int levelNumber, int score) {
  eng::Sdks::Analytics().AddProgressionEvent(eng::GAProgressionStatus::Complete, eng::Application::version(),
                                             LevelProgressionName(levelNumber), score);
}

}  // namespace race
