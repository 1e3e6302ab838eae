// The tools over a whole race: corner taps of either gesture never start the race.
#include "race/course_fixture.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/tweakables.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/my_ui_manager.h"
#include "tools/admin/admin_builder.h"
#include "tools/admin/admin_screen_manager.h"
#include "tools/tweakables/tweakable_manager.h"

namespace {

class AdminOverRaceTest : public CourseTest {
 protected:
  AdminOverRaceTest() {
    eng::Screen::SetSize(1080, 1920);
    screens = race::BuildGameScreens();
    tools = Admin::BuildAdminTools();
    race::GameEventManager::OnPlay.Subscribe(eng::GameObject::Create("Listener"), [this] { ++plays; });
    engine().RunFrames(2);
  }
  ~AdminOverRaceTest() override { Core::TweakableManager::inst.reset(); }
  void Tap(eng::Vec2 px) {
    eng::Input::QueueTouch(0, eng::TouchPhase::Began, px);
    engine().RunFrames(1);
    eng::Input::QueueTouch(0, eng::TouchPhase::Ended, px);
    engine().RunFrames(1);
  }
  race::GameScreens screens;
  Admin::AdminTools tools;
  int plays = 0;
};

TEST_F(AdminOverRaceTest, CornerGesturesOpenTheirPanelsWithoutStartingTheRace) {
  const eng::Vec2 left(20, 20), right(1060, 20);
  for (eng::Vec2 p : {left, left, right, right}) Tap(p);
  EXPECT_TRUE(screens.adminPanel->activeSelf());
  screens.adminPanel->SetActive(false);
  for (eng::Vec2 p : {right, left, right, left}) Tap(p);
  EXPECT_TRUE(tools.screen->IsPanelOpen());
  EXPECT_FALSE(screens.adminPanel->activeSelf());  // the pattern does not set off the race's gesture
  EXPECT_EQ(plays, 0);
  tools.screen->ShowPopup();
  Tap({540, 900});  // the open course: this one starts the race
  EXPECT_EQ(plays, 1);
}

}  // namespace
