// The frame's loading parts: the loader that gates the per-frame update, and the managers the
// start-up sets up beside it (curves, transitions, the culling of unpooled things).
#include "template/frame/core_game_manager.h"

#include "engine/core/log.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/curve_manager.h"
#include "template/frame/loader.h"
#include "template/frame/transition_manager.h"
#include "template/services/culling_manager.h"

namespace tpl {

bool CoreGameManager::IsLoading() const { return Loader ? Loader->IsLoading() : !_hasGameLoaded; }

eng::Routine CoreGameManager::LoaderStep() {
  if (!Loader) {
    co_await eng::NextFrame{};
    co_return;
  }
  eng::Routine step = Loader->UpdateLoadingOneStep({});
  co_await std::move(step);
}

void CoreGameManager::InitLoadingParts() {
  if (CurveManager) {
    CurveManager->LoadCurves();
    CurveManager->Init();
  }
  if (TransitionManager) TransitionManager->Init(this);
  // Unpooled things with a culling sphere register here from their own Init on.
  if (CullingManager && !CullingManager->isInit()) CullingManager->Init(this, 0);
}

}  // namespace tpl
