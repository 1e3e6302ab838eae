/*
 * Covers three parts that put game statistics on screen: two level labels with a progress fill, a
 * menu of best and total rows, and a single row. Each test calls Loaded, builds the object tree by
 * hand and wires the fields to it before it calls Init or Setup. Values are then changed through
 * the statistics themselves and read back from texts, colours and sizes.
 */
#include "template/ui/ui_elements.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/services/core_data.h"
#include "template/ui/menu_stats.h"

#include "../template_test.h"

using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

class UiElementsTest : public TemplateTest {
 protected:
  static eng::ui::Text* Label(const char* name, eng::ui::RectTransform* parent) {
    return eng::ui::CreateUiObject(name, parent)->gameObject().AddComponent<eng::ui::Text>();
  }
};

TEST_F(UiElementsTest, AGroupLevelAt7Shows7And8AndFollowsTheProgress) {
  Loaded();
  auto* rt = eng::ui::CreateUiObject("GroupLevel");
  rt->sizeDelta = eng::Vec2(400, 120);
  auto* group = rt->gameObject().AddComponent<tpl::UIGroupLevel>();
  group->txtLvlLeft = Label("Left", rt);
  group->txtLvlRight = Label("Right", rt);
  group->imgToFillWithProgress = eng::ui::CreateUiObject("Fill", rt)->gameObject().AddComponent<eng::ui::Image>();
  // No refresh is called after this. The later changes must reach the labels and the fill by
  // themselves, so Init has to leave the group following both statistics.
  group->Init();
  EXPECT_FLOAT_EQ(group->Width(), 400.0f);
  EXPECT_FLOAT_EQ(group->Height(), 120.0f);
  InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd::Level, 7);
  EXPECT_EQ(group->txtLvlLeft->text, "7");
  EXPECT_EQ(group->txtLvlRight->text, "8");
  // Progress is a fraction that goes into fillAmount unscaled.
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::LevelProgress, 0.4f);
  EXPECT_FLOAT_EQ(group->imgToFillWithProgress->fillAmount, 0.4f);
  // Measured once: a later resize does not change what was measured.
  rt->sizeDelta = eng::Vec2(10, 10);
  group->Init();
  EXPECT_FLOAT_EQ(group->Width(), 400.0f);
}

TEST_F(UiElementsTest, AMenuOf2BestAnd3TotalRowsIs550HighWithTheSeparatorAtChild4) {
  Loaded();
  auto& stats = tpl::CoreData::Instance()->allInfosGamestat;
  ASSERT_GE(stats.size(), 3u);
  // Every statistic gets both flags, so the row counts don't depend on the loaded settings.
  // Statistics 0 and 1 appear in both sections, 2 only in the total one.
  for (size_t i = 0; i < stats.size(); ++i) {
    stats[i].isShowStatMenu_BestSection = i < 2;
    stats[i].isShowStatMenu_TotalSection = i < 3;
  }
  auto* menuRt = eng::ui::CreateUiObject("MenuStats");
  auto* menu = menuRt->gameObject().AddComponent<tpl::MenuStats>();
  auto* container = eng::ui::CreateUiObject("Container", menuRt);
  menu->container = container;
  auto piece = [&](const char* name) { return &eng::ui::CreateUiObject(name, container)->transform(); };
  menu->tsfmTxtBest = piece("TxtBest");
  menu->tsfmSpacing1 = piece("Spacing1");
  menu->tsfmHorizSeparator = piece("Separator");
  menu->tsfmSpacing2 = piece("Spacing2");
  menu->tsfmTxtAllTimes = piece("TxtAllTimes");
  menu->txtTitle = Label("Title", menuRt);
  // The template row hangs under the menu and not under the container, so it isn't among the
  // container's children counted below.
  auto* rowRt = eng::ui::CreateUiObject("Row", menuRt);
  auto* row = rowRt->gameObject().AddComponent<tpl::UIGamestat>();
  row->_txtName = Label("Name", rowRt);
  row->_txtValue = Label("Value", rowRt);
  menu->rowTemplate = row;

  menu->Init();
  EXPECT_EQ(menu->allUIGameStatBest.size(), 2u);
  EXPECT_EQ(menu->allUIGameStatTotal.size(), 3u);
  EXPECT_FLOAT_EQ(container->size().y, 550.0f);
  eng::Transform& box = container->transform();
  // Five fixed pieces, two best rows and three total rows make ten. The places checked below leave
  // 1 and 2 for the best rows, 5 for the second spacing and 7 to 9 for the total rows.
  ASSERT_EQ(box.childCount(), 10);
  EXPECT_EQ(box.GetChild(0)->name(), "TxtBest");
  EXPECT_EQ(box.GetChild(3)->name(), "Spacing1");
  EXPECT_EQ(box.GetChild(4)->name(), "Separator");
  EXPECT_EQ(box.GetChild(6)->name(), "TxtAllTimes");
  EXPECT_FALSE(menu->txtTitle->text.empty());

  // Changed after Init, so the row can only show 12 if Show writes the values again. Best rows
  // show the maximum, total rows the cumulated value.
  stats[0].ValueMax = 12;
  menu->Show();
  EXPECT_EQ(menu->allUIGameStatBest[0]->_txtValue->text, stats[0].FormatMyValue(12));
  EXPECT_EQ(menu->allUIGameStatTotal[2]->_txtValue->text, stats[2].FormatMyValue(stats[2].ValueCumulated()));
  menu->Hide();
  EXPECT_FALSE(menuRt->gameObject().activeSelf());
}

TEST_F(UiElementsTest, ARowShowsARecordInItsRecordColour) {
  Loaded();
  auto* rt = eng::ui::CreateUiObject("Row");
  auto* row = rt->gameObject().AddComponent<tpl::UIGamestat>();
  row->_txtName = Label("Name", rt);
  row->_txtValue = Label("Value", rt);
  row->_txtBestValue = Label("Best", rt);
  row->_imgCrown = eng::ui::CreateUiObject("Crown", rt)->gameObject().AddComponent<eng::ui::Image>();
  InfoGamestat& score = *InfoGamestat::GetGameStat(EnumGamestatTypeStd::Score);
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::Score, 1000);
  // Read before Setup, which counts one more showing of the statistic.
  const int shown = score.NbTimeShown;
  row->Setup(EnumGamestatTypeStd::Score);
  EXPECT_EQ(row->GamestatLinked, &score);
  EXPECT_EQ(score.NbTimeShown, shown + 1);
  // The statistic itself says whether 1000 is a record, so the test holds in either case. The
  // value and the crown must agree on the colour.
  const eng::Color expected = score.IsNewMaxRecord() ? row->_colRecord : row->_colNormal;
  EXPECT_EQ(row->_txtValue->color, expected);
  EXPECT_EQ(row->_imgCrown->color, expected);
  EXPECT_GT(row->_imgCrown->transform().position().x, row->_txtBestValue->transform().position().x);
  // The same row is used again: showing a single value must hide the crown that Setup had
  // coloured.
  row->SetupOneValue(score, tpl::EnumGameStatOneValueType::Cumulated);
  EXPECT_FALSE(row->_imgCrown->gameObject().activeSelf());
  EXPECT_EQ(row->_txtName->color, row->_colNormal);
}

}  // namespace
