// The race's admin panel: colours, level, label, speeds, and ending a race through its result.
#include "race/course_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/tweakables.h"
#include "race/screens/admin_panel.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/level_gauge.h"

namespace {

// Puts the built screens on top of the course from CourseTest, so the panel has a floor and racers
// to work on. The panel is activated and given one frame before a test touches it.
class AdminPanelTest : public CourseTest {
 protected:
  AdminPanelTest() {
    screens = race::BuildGameScreens();
    screens.adminPanel->SetActive(true);  // as the corner gesture does; the panel finds its parts
    engine().RunFrames(1);
    panel = screens.adminPanel->GetComponent<race::AdminPanel>();
  }
  race::GameScreens screens;
  race::AdminPanel* panel = nullptr;
};

// Short forms double each digit, so #0F0 reads as #00FF00. An eight-digit form ends in alpha: 80
// is 128, giving 128 / 255. Names ignore case, at least for "Blue". A missing #, five digits,
// non-hex digits and unknown names give no colour.
TEST(AdminPanelColor, ReadsHtmlColours) {
  using race::AdminPanel;
  EXPECT_EQ(AdminPanel::ParseHtmlColor("#ff0000"), eng::Color(1, 0, 0, 1));
  EXPECT_EQ(AdminPanel::ParseHtmlColor("#0F0"), eng::Color(0, 1, 0, 1));
  EXPECT_EQ(AdminPanel::ParseHtmlColor("#00000080")->a, 128.0f / 255.0f);
  EXPECT_EQ(AdminPanel::ParseHtmlColor("Blue"), eng::Color(0, 0, 1, 1));
  for (const char* bad : {"", "#", "ff0000", "#12345", "#ggg", "nope"}) EXPECT_FALSE(AdminPanel::ParseHtmlColor(bad)) << bad;
}

TEST_F(AdminPanelTest, AColourHidesTheFloorAndBadTextBringsItBack) {
  // Without this check the loops below would pass on an empty floor.
  ASSERT_FALSE(panel->_floor.empty());
  auto* cam = eng::GameObject::Create("Cam")->AddComponent<eng::Camera>();
  cam->gameObject().SetTag("MainCamera");
  panel->ChangeBGColor("#203040");
  for (auto& r : panel->_floor) EXPECT_FALSE(r->enabled());
  eng::Camera* main = eng::Camera::main();
  ASSERT_NE(main, nullptr);
  // The green part of #203040 is hex 30, which is 48 of 255.
  EXPECT_NEAR(main->backgroundColor.g, 48.0f / 255.0f, 1e-5f);
  panel->ChangeBGColor("not a colour");
  for (auto& r : panel->_floor) EXPECT_TRUE(r->enabled());
}

TEST_F(AdminPanelTest, MoveAndTurnSpeedsWriteTheRaceTuning) {
  // The panel must have found as many controllers as there are racers, since the turn speed change
  // depends on having one.
  ASSERT_EQ(panel->_scs.size(), course.racers.size());
  panel->ChangeMoveSpeed(11);
  EXPECT_FLOAT_EQ(race::Tweakables::Current().PlayerBaseSpeed, 11);
  EXPECT_FLOAT_EQ(race::Tweakables::Current().AiBaseSpeed, 11);
  panel->ChangeTurnSpeed(3);
  EXPECT_FLOAT_EQ(race::Tweakables::Current().WalkingTurnSpeed, 3);
  // With no racer found the turn speed stays.
  panel->_scs.clear();
  panel->ChangeTurnSpeed(20);
  EXPECT_FLOAT_EQ(race::Tweakables::Current().WalkingTurnSpeed, 3);
}

TEST_F(AdminPanelTest, FasterMoveSpeedMakesTheRacersRunFaster) {
  race::PersonManager* human = course.human;
  WalkFrom(human, eng::Vec3(0, 0, 2));
  engine().RunFor(1.0);
  // Taken after a second of running, so the comparison is between two settled speeds and not with
  // the start from rest.
  const float before = Speed(human);
  panel->ChangeMoveSpeed(race::Tweakables::Current().PlayerBaseSpeed * 2);
  engine().RunFor(1.0);
  // The base speed is doubled, but 1.5 times is enough to pass, which leaves room for steering and
  // physics.
  EXPECT_GT(Speed(human), before * 1.5f);
}

TEST_F(AdminPanelTest, ChangeLevelForcesTheLevelAndClosesUnlessKeptOpen) {
  panel->LevelInputField->SetText("12");
  // Text that is no number changes nothing: the panel stays open and the field keeps its 12 for
  // correcting. An accepted level clears the field.
  panel->ChangeLevel("not a number");
  EXPECT_TRUE(screens.adminPanel->activeSelf());
  EXPECT_EQ(panel->LevelInputField->text(), "12");
  panel->ChangeLevel("12");
  EXPECT_FALSE(screens.adminPanel->activeSelf());
  EXPECT_EQ(panel->LevelInputField->text(), "");
  engine().RunFor(0.5);
  // The typed level is the one shown: LEVEL 12 is the saved 0-based 11.
  EXPECT_EQ(race::SessionInfo::Instance().LevelNumber, 11);
  EXPECT_EQ(screens.levelGauge->LevelText->text, "LEVEL 12");

  // The accepted level above closed the panel, so it has to be opened again before KeepOpen can be
  // tried.
  screens.adminPanel->SetActive(true);
  panel->KeepOpen(true);
  panel->ChangeLevel("99999");
  EXPECT_TRUE(screens.adminPanel->activeSelf());
  engine().RunFor(0.5);
  // The typed level is capped at 9999, which is 9998 in the saved 0-based count.
  EXPECT_EQ(race::SessionInfo::Instance().LevelNumber, 9998);
}

TEST_F(AdminPanelTest, ShowLevelHidesTheLabelWhenTrue) {
  panel->ShowLevel(true);
  EXPECT_FALSE(screens.levelGauge->gameObject().activeSelf());
  panel->ShowLevel(false);
  EXPECT_TRUE(screens.levelGauge->gameObject().activeSelf());
}

// EndRaceNow returns whether it ended a race. It refuses before Play and again after the result,
// so one race yields one entry in the list.
TEST_F(AdminPanelTest, EndingTheRaceReportsOneResultThroughTheRace) {
  std::vector<bool> results;
  race::GameEventManager::OnResult.Subscribe(eng::GameObject::Create("Listener"), [&](bool w) { results.push_back(w); });
  EXPECT_FALSE(race::AdminPanel::EndRaceNow(true));  // nobody is racing yet
  race::GameEventManager::Play();
  // Gives the racers time to start after Play before the race is ended.
  engine().RunFrames(2);
  EXPECT_TRUE(race::AdminPanel::EndRaceNow(false));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(race::AdminPanel::EndRaceNow(true));  // the race is over: nothing more counts
  // Leaves time for a late second result to show up.
  engine().RunFor(2.0);
  EXPECT_EQ(results, std::vector<bool>{false});
}

}  // namespace
