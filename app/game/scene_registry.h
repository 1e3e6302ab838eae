// Named scenes of the game executable (--scene NAME). Each scene file registers itself:
//   static const GameSceneRegistration kDemo("render-demo", &BuildRenderDemo);
#pragma once

#include "engine/core/scene.h"

#include <string>
#include <vector>

struct GameSceneEntry {
  std::string name;
  eng::SceneBuilder builder;
};

/// Every registered scene, in registration order.
std::vector<GameSceneEntry>& GameScenes();

/// The build's scene list: "Loader" at 0, "race" at 1, the others after in registration order.
std::vector<GameSceneEntry> BuildSceneList();

/// Registers the build's scene list with `scenes`; the build index of `name`, or -1.
int RegisterGameScenes(eng::SceneManager& scenes, const std::string& name);

struct GameSceneRegistration {
  GameSceneRegistration(std::string name, eng::SceneBuilder builder) {
    GameScenes().push_back({std::move(name), std::move(builder)});
  }
};
