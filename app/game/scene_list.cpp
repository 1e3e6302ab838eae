#include "app/game/scene_registry.h"

#include <algorithm>
#include <array>

std::vector<GameSceneEntry> BuildSceneList() {
  // The loader first and the game second, as the loader expects; the rest keep their order.
  static constexpr std::array<const char*, 2> kFirst{"Loader", "race"};
  std::vector<GameSceneEntry> list;
  for (const char* name : kFirst)
    for (const GameSceneEntry& e : GameScenes())
      if (e.name == name) list.push_back(e);
  for (const GameSceneEntry& e : GameScenes())
    if (std::find(kFirst.begin(), kFirst.end(), e.name) == kFirst.end()) list.push_back(e);
  return list;
}

int RegisterGameScenes(eng::SceneManager& scenes, const std::string& name) {
  int index = 0, found = -1;
  for (GameSceneEntry& e : BuildSceneList()) {
    scenes.Register(index, e.name, e.builder);
    if (e.name == name) found = index;
    ++index;
  }
  return found;
}
