/*
 * Checks a log page wired to two text elements: logged entries appear in one as coloured lines,
 * limited by number and level, and in the other as counts per level.
 */
#include "engine/ui/log_page.h"
#include "ui_fixture.h"

namespace eng::ui::testing {
namespace {

class LogPageTest : public UiFixture {
 protected:
  LogPage* Page(int visible) {
    RectTransform* rt = Element("Logs", root, Vec2(0), Vec2(800, 600));
    auto* page = With<LogPage>(rt);
    page->linesText = With<Text>(Element("Lines", rt, Vec2(0), Vec2(800, 500)));
    page->countsText = With<Text>(Element("Counts", rt, Vec2(0, 280), Vec2(800, 40)));
    page->visibleLines = visible;
    return page;
  }
};

TEST_F(LogPageTest, ShowsTheNewestLinesColouredByLevelAndCountsEachLevel) {
  LogPage* page = Page(2);
  Log::Info("first");
  Log::Warning("second");
  Log::Error("third");
  engine->RunFrames(1);
  EXPECT_EQ(page->linesText->text, "<color=#ffc940>second</color>\n<color=#ff5c5c>third</color>");
  EXPECT_NE(page->countsText->text.find("i 1"), std::string::npos);
  EXPECT_NE(page->countsText->text.find("w 1"), std::string::npos);
  EXPECT_NE(page->countsText->text.find("e 1"), std::string::npos);

  // The level filter applies before the two-line limit, so hiding errors brings "first" back into
  // view instead of leaving "second" alone. No frame runs from here on, so the resets below must
  // rewrite their texts themselves.
  page->showError = false;
  EXPECT_EQ(page->LinesText(), "<color=#d8dce6>first</color>\n<color=#ffc940>second</color>");
  page->ResetCounts();
  EXPECT_NE(page->countsText->text.find("e 0"), std::string::npos);
  EXPECT_EQ(page->console()->entries().size(), 3u);  // the lines stay
  page->Clear();
  EXPECT_EQ(page->linesText->text, "");
}

TEST_F(LogPageTest, ALinesOwnMarkUpIsShownNotObeyed) {
  LogPage* page = Page(5);
  // The opening < is replaced by [ so that no tag is recognised, and the newline becomes a space
  // so that one entry stays on one line.
  Log::Info("<color=#000000>sneaky\nsecond line");
  engine->RunFrames(1);
  EXPECT_EQ(page->linesText->text, "<color=#d8dce6>[color=#000000>sneaky second line</color>");
}

}  // namespace
}  // namespace eng::ui::testing
