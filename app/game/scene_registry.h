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

struct GameSceneRegistration {
  GameSceneRegistration(std::string name, eng::SceneBuilder builder) {
    GameScenes().push_back({std::move(name), std::move(builder)});
  }
};
