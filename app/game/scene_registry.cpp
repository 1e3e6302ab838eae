#include "app/game/scene_registry.h"

std::vector<GameSceneEntry>& GameScenes() {
  static std::vector<GameSceneEntry> scenes;
  return scenes;
}
