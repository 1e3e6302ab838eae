// The build and debugging switchboard: one object per run, copied at start-up from the options
// template held by core data, kept across scene loads. A release build forces its column.
#pragma once

#include "engine/platform/language.h"
#include "template/services/base_thing.h"

#include <nlohmann/json_fwd.hpp>

namespace tpl {

class Options : public BaseThing {
  ENGINE_COMPONENT(Options)
 public:
  /// The options of the running game; nullptr before the start-up made them.
  static Options* Instance() { return _instance.get(); }

  bool isRelease = false;
  int SaveVersion = 0;
  bool isUseSaveManager = false;
  bool isUseQuests = true;
  bool isUseFixedSeed = false;
  int seed = 30;
  bool isShowGADebug = false;
  bool isShowPoolsDebug = false;
  bool isVideoTrailerON = false;
  int layerColTriggerInfos = -1;
  bool isShowEditorDebug = false;
  bool isForceLang = true;
  eng::SystemLanguage languageForced = eng::SystemLanguage::French;
  bool isPlayEffect = true;
  int CriticalFpsLimit = 0;

  /// Survives scene loads, becomes Instance, forces the release column in a release build and
  /// hands the release flag to the platform.
  void Init() override;
  /// Takes the fields present in a data file (the options template); unknown keys are logged.
  void ApplyJson(const nlohmann::json& j);
  void OnDestroy() override;

 private:
  static inline eng::ObjectRef<Options> _instance;
};

}  // namespace tpl
