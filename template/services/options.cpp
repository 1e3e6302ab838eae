/*
 * Holds the run's switches and publishes them through a static instance. ApplyJson overwrites
 * fields from data, and Init then forces the release values and passes the result on to the
 * platform and the tile grids. That order matters: data applied after Init could switch a forced
 * value back.
 */
#include "template/services/options.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/platform.h"
#include "procedural/editor_debug.h"

#include <nlohmann/json.hpp>

namespace tpl {

void Options::Init() {
  BaseThing::Init();
  // Only an object without a parent is marked to survive scene loads.
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  _instance = this;
  if (isRelease) {
    isUseFixedSeed = false;
    isShowGADebug = false;
    isShowPoolsDebug = false;
    isVideoTrailerON = false;
    isShowEditorDebug = false;
    isForceLang = false;
    isUseSaveManager = true;
    layerColTriggerInfos = -1;
    isPlayEffect = true;
  }
  eng::Platform::SetReleaseBuild(isRelease);
  // The tile grids below the template read the switch through this, live.
  procedural::EditorDebug::SetProvider([] {
    const Options* o = Instance();
    return o && o->isShowEditorDebug;
  });
}

void Options::OnDestroy() {
  // A later Options may have taken over the instance, and destroying the older one must not clear
  // it.
  if (_instance.get() == this) _instance.reset();
}

void Options::ApplyJson(const nlohmann::json& j) {
  if (!j.is_object()) {
    eng::Log::Error("[Options] the options template is not an object; keeping the defaults");
    return;
  }
  for (auto& [key, v] : j.items()) {
    auto flag = [&](bool& field) {
      // Types are not converted: a 1 for a flag is logged and the field keeps its value.
      if (v.is_boolean()) field = v.get<bool>();
      else eng::Log::Error("[Options] {} must be true or false", key);
    };
    auto number = [&](int& field) {
      if (v.is_number_integer()) field = v.get<int>();
      else eng::Log::Error("[Options] {} must be an integer", key);
    };
    if (key == "isRelease") flag(isRelease);
    else if (key == "SaveVersion") number(SaveVersion);
    else if (key == "isUseSaveManager") flag(isUseSaveManager);
    else if (key == "isUseQuests") flag(isUseQuests);
    else if (key == "isUseFixedSeed") flag(isUseFixedSeed);
    else if (key == "seed") number(seed);
    else if (key == "isShowGADebug") flag(isShowGADebug);
    else if (key == "isShowPoolsDebug") flag(isShowPoolsDebug);
    else if (key == "isVideoTrailerON") flag(isVideoTrailerON);
    else if (key == "layerColTriggerInfos") number(layerColTriggerInfos);
    else if (key == "isShowEditorDebug") flag(isShowEditorDebug);
    else if (key == "isForceLang") flag(isForceLang);
    else if (key == "isPlayEffect") flag(isPlayEffect);
    else if (key == "CriticalFpsLimit") number(CriticalFpsLimit);
    else if (key == "languageForced") {
      // Starts from the current language, so an entry that is not an integer leaves it unchanged.
      int n = static_cast<int>(languageForced);
      number(n);
      languageForced = static_cast<eng::SystemLanguage>(n);
    } else {
      eng::Log::Warning("[Options] unknown option {} ignored", key);
    }
  }
}

}  // namespace tpl
