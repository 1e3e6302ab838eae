// Run-time tuning of marked component fields: one row per field on the tweakables page, its
// value refreshed every frame while the page shows, written into the field on apply. Nothing
// is saved.
#pragma once

#include "engine/core/component.h"
#include "tools/tweakables/tweakable.h"
#include "tools/tweakables/tweakable_displayer.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tpl {
class CoreGameManager;
}

namespace Core {

class TweakableManager : public eng::Behaviour {
  ENGINE_COMPONENT(TweakableManager)
 public:
  /// A field wrapped for its row.
  struct CustomFieldInfo {
    const TweakableField* fieldInfo = nullptr;
    /// The declaring type's full name, cut to 10 characters.
    std::string declaringTypeStr;
    /// "enum", or the type's entry in typesDict.
    std::string fieldTypeStr;
  };

  /// Parent of the rows; its visibility gates the refresh.
  eng::ObjectRef<eng::GameObject> UIContainer;
  /// Template of one row; rows are built from TweakableDisplayer::Build when it is not set.
  eng::ObjectRef<TweakableDisplayer> rowTemplate;
  /// Width of built rows.
  float rowWidth = 900;
  static inline eng::ObjectRef<TweakableManager> inst;
  eng::ObjectRef<tpl::CoreGameManager> _game;

  /// Supported non-enum kinds and their display names, in order.
  static const std::vector<std::pair<TweakableKind, std::string>>& typesDict();
  /// typesDict's name of a kind, or empty when unsupported ("enum" for enums).
  static std::string TypeDisplayName(TweakableKind kind);

  void Init(tpl::CoreGameManager* manager);
  /// Registers a component (it must implement ITweakable) and shows a row per marked field.
  void AddBehaviour(eng::Behaviour* behaviour);
  /// Hides the component's rows, returns them to the pool and forgets the component.
  void RemoveBehaviour(eng::Behaviour* behaviour);
  bool IsRegistered(const eng::Component* behaviour) const;

  /// The marked fields of a type selected by TweakableBindingFlags, in declaration order.
  static std::vector<const TweakableField*> GetFields(const TweakableType& type, unsigned flags);
  /// Redraws a row's description, placeholder and current value.
  void DisplayFieldInfo(const CustomFieldInfo& field, const eng::Component* obj, TweakableDisplayer& displayer);
  /// Stores `newVal` converted by the field's type; throws when it does not convert.
  static void ChangeFieldValue(const TweakableField& member, eng::Component* obj, const std::string& newVal);
  std::function<void()> CreateApplyListener(const TweakableField& field, eng::Component* obj,
                                            TweakableDisplayer& displayer);
  static std::function<void()> CreateAddAndSubstractListenerInt(TweakableDisplayer& displayer, int delta);
  static std::function<void()> CreateAddAndSubstractListenerFloat(TweakableDisplayer& displayer, float delta);
  /// Makes one hidden row under UIContainer and puts it in the pool.
  TweakableDisplayer* InstantiateNewUi();

  size_t poolSize() const { return _uiPool.size(); }
  /// Rows made so far (pooled or shown).
  int rowsMade() const { return _rowsMade; }
  /// Rows redrawn by the refresh since start (a hidden page redraws none).
  long long refreshCount() const { return _refreshCount; }
  /// The rows of a registered component, in field order.
  std::vector<TweakableDisplayer*> RowsOf(const eng::Component* behaviour) const;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Registered {
    const eng::Component* key;
    eng::ObjectRef<eng::Behaviour> component;
    std::vector<std::pair<CustomFieldInfo, eng::ObjectRef<TweakableDisplayer>>> rows;
  };
  void Layout();
  std::vector<Registered> _fieldDisplayerDict;
  std::deque<eng::ObjectRef<TweakableDisplayer>> _uiPool;
  int _rowsMade = 0;
  long long _refreshCount = 0;
};

}  // namespace Core
