/*
 * Keeps the scene list in a function-local static, so registrations from any file's static
 * initialisers find it constructed.
 */
#include "app/game/scene_registry.h"

#include "engine/core/gameobject.h"

std::vector<GameSceneEntry>& GameScenes() {
  static std::vector<GameSceneEntry> scenes;
  return scenes;
}

namespace {
void BuildEmptyScene(eng::Scene&) { eng::GameObject::Create("Main"); }
const GameSceneRegistration kEmpty("empty", &BuildEmptyScene);
}  // namespace
