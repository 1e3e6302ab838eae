// The records of core data's text, sound, effect and animation tables. Their contents (texts,
// clips, effect templates) arrive with the services that use them; here they carry their
// identity, which is what the tables' integrity check reads.
#pragma once

#include "engine/core/object.h"
#include "engine/platform/language.h"
#include "template/services/type_refs.h"

#include <string>
#include <vector>

namespace tpl {

class BaseThing;
class CoreGameManager;
class Pool;

/// One translation of a text.
struct TextByLang {
  eng::SystemLanguage language = eng::SystemLanguage::English;
  std::string text;
};

/// A standard text and its translations.
class InfoText {
 public:
  TypeOfText TypeText;
  std::vector<TextByLang> allTextLocalised;
  TextByLang _txtByLang;
  std::string _txtResult;

  /// The translation for the forced language (when the options force one), else the device's,
  /// else English, else the first; the identity's name when the record holds none.
  std::string TextLocalized();
  /// The localised text of a standard identity, from the table of the running core data.
  static std::string GetTextLocalizedFrom(EnumTextType textType);
};

/// A standard sound's record.
class SoundInfos {
 public:
  TypeOfSound TypeSound;
  /// Checks nothing: a sound without variants is silent, not broken.
  bool CheckIntegrity() const { return true; }
};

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
};

}  // namespace tpl
