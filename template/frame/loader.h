// Counts the steps of the frame's start-up and reports how far it has come.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <string>

namespace tpl {

class CoreGameManager;

enum class EnumLoadingType { LoadAtInit = 0 };

class Loader : public eng::Behaviour {
  ENGINE_COMPONENT(Loader)
 public:
  /// True from creation until EndLoading.
  bool IsLoading() const { return _isLoading; }
  /// Steps done over steps announced; 0 before any step is announced.
  float Progress() const { return _nbSteps == 0.0f ? 0.0f : _currentStep / _nbSteps; }
  void Init(CoreGameManager* game_) { _game = game_; }
  CoreGameManager* Game() const { return _game.get(); }

  /// Announces the steps and starts from 0; lasts one frame. The text is not shown.
  eng::Routine StartLoading(float nbSteps, std::string txtOptional, EnumLoadingType loadType);
  /// One step done; lasts one frame.
  eng::Routine UpdateLoadingOneStep(std::string txtOptional);
  /// The last step: loading ends (an error line when it had already ended).
  void EndLoading();

  float _nbSteps = 0.0f;
  float _currentStep = 0.0f;
  EnumLoadingType _loadingType = EnumLoadingType::LoadAtInit;

 private:
  bool _isLoading = true;
  eng::ObjectRef<CoreGameManager> _game;
};

}  // namespace tpl
