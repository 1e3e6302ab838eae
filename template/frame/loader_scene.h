// The "Loader" scene: its camera and the loading screen (title, gauge, spinner) of the scene
// loader, which then brings the game scene in.
#pragma once

namespace eng {
class Scene;
}

namespace tpl {

class SceneLoader;

/// Builds the loading screen into the scene being loaded and returns its scene loader.
SceneLoader* BuildLoaderScene(eng::Scene& scene);

}  // namespace tpl
