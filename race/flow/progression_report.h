// The level progression events of the analytics service: "Level_{0:0000}" with the app version.
#pragma once

#include <string>

namespace race {

/// "Level_0007" for the 0-based level number 6.
std::string LevelProgressionName(int levelNumber);
/// Progression Start of the 0-based level.
void ReportLevelStart(int levelNumber);
/// Progression Complete of the 0-based level with a score (1 win, 0 loss).
void ReportLevelComplete(int levelNumber, int score);

}  // namespace race
