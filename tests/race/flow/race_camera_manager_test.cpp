/*
 * Runs the race's camera manager inside a built template frame, in a scene with a tagged main
 * camera, its brain and one virtual shot. The fixture creates the scene first, then builds the
 * frame and steps it until the game counts as loaded. The test takes the camera's resting pose as
 * its reference, presses the developer key and measures how far the shake moves the camera away
 * and whether it comes back.
 */
#include "race/flow/race_camera_manager.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "race/flow/race_game_manager.h"
#include "template/frame/core_game_manager.h"

#include "../race_test.h"

namespace {

class RaceCameraManagerTest : public RaceTest {
 protected:
  static tpl::EventKitParts OfflineKit() {
    tpl::EventKitParts kit;
    kit.startSessionPinger = false;
    return kit;
  }
  RaceCameraManagerTest() {
    race::SessionInfo::Instance().Load();
    auto* camObj = eng::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camera = camObj->AddComponent<eng::Camera>();
    camObj->AddComponent<eng::CameraBrain>();
    auto* shot = eng::GameObject::Create("Shot")->AddComponent<eng::VirtualCamera>();
    shot->transform().SetPosition(eng::Vec3(0, 19, -17));
    manager = race::BuildRaceTemplateFrame(OfflineKit());
    // Stops as soon as the game has loaded; the cap of 20 frames keeps a load that never finishes
    // from hanging the test.
    for (int i = 0; i < 20 && !tpl::CoreGameManager::Instance()->hasGameLoaded(); ++i) engine().RunFrames(1);
  }
  ~RaceCameraManagerTest() override { race::SetTemplateFrameProvider(nullptr); }
  eng::Camera* camera = nullptr;
  race::RaceGameManager* manager = nullptr;
};

TEST_F(RaceCameraManagerTest, TheMainCameraIsCurrentAndTheDeveloperKeyShakesItOverTheBrainsPose) {
  tpl::BaseCameraManager* cam = tpl::CoreGameManager::Instance()->cam();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam, manager->GetCameraManager());
  EXPECT_EQ(cam->CamCurrent.get(), camera);
  EXPECT_GT(cam->HeightVisibility(), 0.0f) << "measured at start";
  // Two frames let the brain put the camera on the shot's pose, at height 19, before that pose
  // becomes the reference.
  engine().RunFrames(2);
  const eng::Vec3 still = camera->transform().position();
  EXPECT_NEAR(still.y, 19.0f, 1e-3);

  eng::Input::QueueKey(eng::KeyCode::K, true);
  engine().RunFrames(1);
  eng::Input::QueueKey(eng::KeyCode::K, false);
  // A shake can pass close to the resting pose, so a single sample could miss it; the largest
  // distance over 20 frames is kept.
  float widest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    engine().RunFrames(1);
    widest = std::max(widest, glm::length(camera->transform().position() - still));
  }
  EXPECT_TRUE(cam->IsShaking());
  EXPECT_GT(widest, 0.2f) << "visible from the race camera's height";
  engine().RunFor(1.0);
  EXPECT_FALSE(cam->IsShaking());
  EXPECT_NEAR(glm::length(camera->transform().position() - still), 0.0f, 1e-3) << "back on the brain's pose";
}

}  // namespace
