// "Loader": the first scene of the game, its loading screen bringing in the race.
#include "app/game/scene_registry.h"
#include "template/frame/loader_scene.h"

namespace {
const GameSceneRegistration kLoader("Loader", [](eng::Scene& scene) { tpl::BuildLoaderScene(scene); });
}  // namespace
