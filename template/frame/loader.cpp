/*
 * Keeps the count behind Progress: StartLoading resets it, then each step and EndLoading add one.
 */
#include "template/frame/loader.h"

#include "engine/core/log.h"
#include "template/frame/core_game_manager.h"

namespace tpl {

eng::Routine Loader::StartLoading(float nbSteps, std::string, EnumLoadingType loadType) {
  _nbSteps = nbSteps;
  _currentStep = 0.0f;
  _isLoading = true;
  _loadingType = loadType;
  co_await eng::NextFrame{};
}

eng::Routine Loader::UpdateLoadingOneStep(std::string) {
  _currentStep += 1.0f;
  co_await eng::NextFrame{};
}

void Loader::EndLoading() {
  // A repeated call leaves before the increment, so the last step counts once.
  if (!_isLoading) {
    eng::Log::Error("[Loader] EndLoading but not loading...!!");
    return;
  }
  _isLoading = false;
  _currentStep += 1.0f;
}

}  // namespace tpl
