// The records of core data's tables: texts and sounds come from their services' headers; the
// effect and animation records are here.
#pragma once

#include "engine/core/object.h"
#include "engine/platform/language.h"
#include "template/services/sound_infos.h"
#include "template/services/text_info.h"
#include "template/services/type_refs.h"

#include <string>
#include <vector>

namespace tpl {

class BaseThing;
class CoreGameManager;
class Pool;

/// A standard effect kind's record.
class SpecialEffectInfos {
 public:
  TypeOfVFX TypeVFX;
  int nbPooled = 1;
  /// The effect's template (set by the effects' set-up) and the pool made from it.
  eng::ObjectRef<BaseThing> effect;
  eng::ObjectRef<Pool> pool;

  /// "Core_" + the kind's name.
  std::string Name() const { return "Core_" + EnumName(TypeVFX.valStandard); }
  /// Creates the record's pool when it has a template and a positive count.
  void Init(CoreGameManager* game);
  /// Every record of the running core data's effect table, in order (empty without one).
  static const std::vector<SpecialEffectInfos>& GetAllSpecialEffects();
  std::string ToString() const { return "[iVFX] " + Name() + "(x" + std::to_string(nbPooled) + ")"; }
};

enum class EnumAnimationParameterType { None = 0, Bool = 1, Trigger = 2 };

/// How a template puppet plays one human animation.
struct InfoAnimationHuman {
  EnumAnimationHumanType AnimationType = EnumAnimationHumanType::None;
  EnumAnimationParameterType ParameterType = EnumAnimationParameterType::None;
  std::string ParameterName;
  bool UseRootMotion = false;
  float AnimationSpeed = 1.0f;

  /// The record of a type in the running core data's table; without core data, in the shipped
  /// table (assets/template/animations_human.json). nullptr, logged, outside the table.
  static InfoAnimationHuman* GetInfoAnimationHuman(EnumAnimationHumanType type);
  /// One of the records whose type's name holds "dance" (any case), drawn uniformly with the
  /// engine's random generator, as the record of its type; nullptr when there is none.
  static InfoAnimationHuman* GetRandomDanceAnimation();
  /// The table those two read.
  static std::vector<InfoAnimationHuman>& ActiveTable();
};

/// Reads an animation table from a data file; false, with error lines, when it is missing or
/// holds no list (`out` is left alone then).
bool LoadAnimationHumanTable(const std::string& path, std::vector<InfoAnimationHuman>& out);

}  // namespace tpl
