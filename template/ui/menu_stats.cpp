/*
 * Lists game statistics in two groups of rows inside one container, with fixed text and spacing
 * pieces around them. Init creates the rows and works out the order and height of everything,
 * while Show activates the menu and then writes the current values into the rows. Both share the
 * two row lists and the link each row keeps to its statistic, so Init has to run before Show has
 * rows to fill.
 */
#include "template/ui/menu_stats.h"

#include "engine/core/gameobject.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/text_info.h"
#include "template/ui/ui_elements.h"

namespace tpl {

void MenuStats::Init() {
  if (txtTitle) txtTitle->SetText(InfoText::GetTextLocalizedFrom(EnumTextType::MenuStats_Title));
  if (txtBest) txtBest->SetText(InfoText::GetTextLocalizedFrom(EnumTextType::MenuStats_Best));
  if (txtAllTimes) txtAllTimes->SetText(InfoText::GetTextLocalizedFrom(EnumTextType::MenuStats_AllTimes));
  eng::ui::RectTransform* box = container.get();
  if (!box || !rowTemplate) return;
  eng::Transform* pieces[] = {tsfmTxtBest.get(), tsfmSpacing1.get(), tsfmHorizSeparator.get(), tsfmSpacing2.get(),
                              tsfmTxtAllTimes.get()};
  // Out of the way while the rows are made, so the rows come out in order.
  for (eng::Transform* piece : pieces)
    if (piece) piece->SetParent(&transform(), false);

  allUIGameStatBest.clear();
  allUIGameStatTotal.clear();
  if (CoreData* data = CoreData::Instance()) {
    for (InfoGamestat& stat : data->allInfosGamestat) {
      if (!stat.isShowStatMenu_BestSection) continue;
      UIGamestat* row = BaseUIElement::Create(*rowTemplate, &box->transform(), true);
      // The row keeps the entry's address, which Show reads later, so the entries must stay in
      // place while the rows exist.
      row->GamestatLinked = &stat;
      allUIGameStatBest.emplace_back(row);
    }
    for (InfoGamestat& stat : data->allInfosGamestat) {
      if (!stat.isShowStatMenu_TotalSection) continue;
      UIGamestat* row = BaseUIElement::Create(*rowTemplate, &box->transform(), true);
      row->GamestatLinked = &stat;
      allUIGameStatTotal.emplace_back(row);
    }
  }

  const int n = static_cast<int>(allUIGameStatBest.size());
  // Slots count the rows already made: with n = 2 the best title takes 0, its rows 1 and 2, the
  // other pieces 3 to 6, and the totals start at 7.
  const int at[] = {0, n + 1, n + 2, n + 3, n + 4};
  for (int i = 0; i < 5; ++i) {
    if (!pieces[i]) continue;
    pieces[i]->SetParent(&box->transform(), false);
    pieces[i]->SetSiblingIndex(at[i]);
  }
  const auto rows = static_cast<float>(allUIGameStatBest.size() + allUIGameStatTotal.size());
  // Axis 1 is the height: three best rows and two totals on a base of 300 give 550.
  box->SetSizeWithCurrentAnchors(1, baseHeight + 50.0f * rows);
}

void MenuStats::Show() {
  gameObject().SetActive(true);
  for (auto& row : allUIGameStatBest)
    if (row && row->GamestatLinked) row->SetupOneValue(*row->GamestatLinked, EnumGameStatOneValueType::Best);
  for (auto& row : allUIGameStatTotal)
    if (row && row->GamestatLinked) row->SetupOneValue(*row->GamestatLinked, EnumGameStatOneValueType::Cumulated);
}

void MenuStats::Hide() { gameObject().SetActive(false); }

}  // namespace tpl
