// The template-ui scene played by taps as a player would: the play button, the tutorial hint,
// four scoring taps, the end screen's button and the next game's start screen.
#include "app/game/scene_registry.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/geometry.h"
#include "engine/ui/rect_transform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/gamestat.h"
#include "template/ui/canvas_manager.h"
#include "template/ui/core_ui_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Drives the scene only through queued mouse input, as the engine would receive it from a player,
// and reads the results from the game's managers.
class TemplateUiSceneTest : public ::testing::Test {
 protected:
  TemplateUiSceneTest()
      : dir_(std::filesystem::temp_directory_path() / ("template-ui-scene-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    eng::EngineConfig cfg;
    cfg.persistentDataPath = dir_.string();
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    engine_ = std::make_unique<eng::Engine>(cfg);
    const int scene = RegisterGameScenes(engine_->scenes(), "template-ui");
    // EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_GE(scene, 0);
    engine_->scenes().LoadScene(scene);
    // Gives the game a second to finish loading, which the test then requires through
    // hasGameLoaded().
    engine_->RunFor(1.0f);
  }
  ~TemplateUiSceneTest() override {
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }
  void TapAt(eng::Vec2 p) {
    // The pointer moves before the button goes down, so the press lands on p. It is held for two
    // frames, and the wait after the release lets the interface react before the next step.
    eng::Input::QueueMouseMove(p);
    eng::Input::QueueMouseButton(0, true);
    engine_->RunFrames(2);
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFor(0.4f);
  }
  // The target must carry a RectTransform. Its layout is brought up to date first, since the tap
  // position is computed from it.
  void Tap(eng::Transform* target) {
    auto* rt = target->gameObject().GetComponent<eng::ui::RectTransform>();
    eng::ui::LayoutChain(*rt);
    TapAt(eng::ui::ScreenPositionOf(*rt));
  }
  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(TemplateUiSceneTest, APlayerTapsThroughALevelAndIntoTheNextGame) {
  tpl::CoreGameManager* core = tpl::CoreGameManager::Instance();
  ASSERT_TRUE(core && core->hasGameLoaded());
  tpl::CoreUIManager* ui = core->UIManager.get();
  tpl::CanvasManager* cm = ui->CanvasManager.get();
  ASSERT_TRUE(ui->IsShowingStartScreen());
  // Levels are compared with this starting value below rather than with a fixed number.
  const int level = core->RealLevel();
  Tap(cm->StartObjectSpawned->transform().Find("PlayButton"));
  EXPECT_FALSE(ui->IsShowingStartScreen());
  EXPECT_TRUE(cm->TutoObjectSpawned->activeSelf());
  const eng::Vec2 middle(eng::Screen::width() * 0.5f, eng::Screen::height() * 0.4f);
  TapAt(middle);  // the hint goes
  engine_->RunFor(0.5f);
  EXPECT_FALSE(cm->TutoObjectSpawned->activeSelf());
  for (int i = 0; i < 3; ++i) TapAt(middle);
  engine_->RunFor(1.0f);
  // Three taps at 10 points each. The tap that closed the hint earned nothing, or this would be
  // 40.
  EXPECT_EQ(cm->Score(), 30);
  // Three of the four taps a level takes; the next one fills the bar and ends it.
  EXPECT_FLOAT_EQ(cm->Progress(), 0.75f);
  TapAt(middle);
  // This screen also appears after a win; which result it shows depends on the child that is
  // active.
  EXPECT_TRUE(ui->IsShowingDeathScreen());
  engine_->RunFor(0.5f);
  // Found by position, so reordering the end screen's children would break this line; the check
  // below confirms that the success panel is the one showing.
  eng::Transform* success = cm->EndObjectSpawned->transform().GetChild(2);
  ASSERT_TRUE(success->gameObject().activeSelf());
  Tap(success->Find("Panel/Continue"));
  EXPECT_FALSE(ui->IsShowingDeathScreen());
  engine_->RunFor(0.5f);
  EXPECT_TRUE(ui->IsShowingStartScreen());
  // The manager and the canvas keep their own level numbers, and both must have moved on by one.
  EXPECT_EQ(core->RealLevel(), level + 1);
  EXPECT_EQ(cm->Level(), level + 1);
  EXPECT_EQ(cm->Score(), 0);
}

}  // namespace
