// The template's small interface elements: a pooled element with a measured size, a row that
// shows one game statistic, and a level label pair with a progress fill.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/services/base_thing.h"
#include "template/services/type_refs.h"

namespace eng::ui {
class Image;
class RectTransform;
class Text;
}  // namespace eng::ui

namespace tpl {

class InfoGamestat;

/// A pooled interface thing whose size is measured once, at its first Init.
class BaseUIElement : public BaseThing {
 public:
  eng::ObjectRef<eng::ui::RectTransform> rect;

  /// Copies the template at the origin under `parent` (scale 1), initialises the copy and, with
  /// fitParent, makes it fill its container.
  template <class T>
  static T* Create(const T& templateElement, eng::Transform* parent, bool fitParent);

  void Init() override;
  void FitAllRoomOfContainer();
  float Width() const { return _width; }
  float Height() const { return _height; }
  bool IsSetup() const { return _isSetup; }

 protected:
  bool _isSetup = false;
  float _width = 0, _height = 0;
};

enum class EnumGameStatOneValueType { None = 0, Best = 1, Cumulated = 2 };

/// One row showing a game statistic: its name, values, and a crown for a new record.
class UIGamestat : public BaseUIElement {
  ENGINE_COMPONENT(UIGamestat)
 public:
  eng::ObjectRef<eng::ui::Text> _txtName, _txtRecord, _txtValue, _txtBestValue;
  eng::Color _colNormal{1, 1, 1, 1}, _colRecord{1, 0.8f, 0.2f, 1};
  eng::ObjectRef<eng::ui::Image> _imgCrown;
  InfoGamestat* GamestatLinked = nullptr;

  void Setup(EnumGamestatTypeStd gameStat);
  void Setup(InfoGamestat& iGamestat);
  void SetupOneValue(EnumGamestatTypeStd gameStat, EnumGameStatOneValueType type);
  void SetupOneValue(InfoGamestat& iGamestat, EnumGameStatOneValueType type);

 private:
  void ShowName(InfoGamestat& iGamestat);
};

/// The current and next level numbers with the level's progress fill.
class UIGroupLevel : public BaseUIElement {
  ENGINE_COMPONENT(UIGroupLevel)
 public:
  bool _isAutoChangedFromGamestat = true;
  /// False shows the core game manager's real level instead of the value given.
  bool _displayRealLevel = true;
  eng::ObjectRef<eng::ui::Image> imgToFillWithProgress;
  eng::ObjectRef<eng::ui::Text> txtLvlLeft, txtLvlRight;

  void Init() override;
  void OnProgressChanged(float oldProgress, float newProgress);
  void UpdateProgress(float newProgress);
  void OnLevelChanged(float oldLvl, float newLvl);
  void UpdateLevel(float newLvl);
};

}  // namespace tpl

#include "engine/core/gameobject.h"

template <class T>
T* tpl::BaseUIElement::Create(const T& templateElement, eng::Transform* parent, bool fitParent) {
  eng::GameObject* copy = eng::Instantiate(templateElement.gameObject(), eng::Vec3(0), eng::Quat(1, 0, 0, 0), parent);
  copy->transform().SetLocalScale(eng::Vec3(1));
  T* element = copy->GetComponent<T>();
  element->Init();
  if (fitParent) element->FitAllRoomOfContainer();
  return element;
}
