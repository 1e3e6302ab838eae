// Builds the race scene's content from the course assets: managers, racers, zones with their
// ground, gates and triggers, the sea sections and the win zone (through their own builders),
// the pickups' template and distributor, and finally the level manager, whose waking sets the
// level up.
#pragma once

#include "race/flow/course_loader.h"

#include <vector>

namespace race {

class Level;
class LevelManager;
class PersonManager;
class PlayerTracker;
class Zone;

/// What BuildCourse made, for the scene and tests.
struct BuiltCourse {
  Level* level = nullptr;
  LevelManager* levelManager = nullptr;
  PlayerTracker* tracker = nullptr;
  /// In roster order (index = filter id).
  std::vector<PersonManager*> racers;
  PersonManager* human = nullptr;
  std::vector<Zone*> zones;
};

/// Builds the whole course in the current scene. Needs a running engine; the save record is
/// loaded first (the level and the gates read the level number while they wake).
BuiltCourse BuildCourse(const CourseAssets& assets);

}  // namespace race
