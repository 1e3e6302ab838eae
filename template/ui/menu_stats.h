// A statistics menu built from rows: the best values of this game, then the all-time totals.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace eng::ui {
class RectTransform;
class Text;
}  // namespace eng::ui

namespace tpl {

class UIGamestat;

class MenuStats : public eng::Behaviour {
  ENGINE_COMPONENT(MenuStats)
 public:
  /// Container height before the rows (titles, spacing, separator); each row adds 50.
  float baseHeight = 300.0f;
  eng::ObjectRef<UIGamestat> rowTemplate;
  eng::ObjectRef<eng::ui::RectTransform> container;
  eng::ObjectRef<eng::Transform> tsfmTxtBest, tsfmSpacing1, tsfmHorizSeparator, tsfmSpacing2, tsfmTxtAllTimes;
  eng::ObjectRef<eng::ui::Text> txtTitle, txtBest, txtAllTimes;
  std::vector<eng::ObjectRef<UIGamestat>> allUIGameStatBest, allUIGameStatTotal;

  /// Builds the rows from the statistics marked for each section.
  void Init();
  void Show();
  void Hide();
};

}  // namespace tpl
