// The base camera manager: visible sizes, viewport casts and the two kinds of shake.
#include "template/services/camera_manager.h"

#include "engine/core/screen.h"
#include "engine/render/camera.h"

#include "../template_test.h"

namespace {

// Adds nothing to the base manager; it gives the tests a component type that they can attach to a
// game object.
class Cam : public tpl::BaseCameraManager {
  ENGINE_COMPONENT(Cam)
};

class CameraManagerTest : public TemplateTest {
 protected:
  void SetUp() override {
    Loaded();
    eng::GameObject* go = eng::GameObject::Create("Camera");
    camera = go->AddComponent<eng::Camera>();
    manager = go->AddComponent<Cam>();
    // The camera is assigned before Init, so the manager already has one when it starts up.
    manager->CamCurrent = camera;
    manager->Init(game);
  }
  eng::Camera* camera = nullptr;
  Cam* manager = nullptr;
};

TEST_F(CameraManagerTest, VisibleSizes) {
  eng::Screen::SetSize(1080, 1920);
  camera->orthographic = true;
  camera->orthographicSize = 5;
  // The sizes are read only after a Reset that follows the change to the camera. Height is twice
  // the orthographic size, 10, and width is 10 × 1080 / 1920 = 5.625.
  manager->Reset();
  EXPECT_FLOAT_EQ(manager->HeightVisibility(), 10.0f);
  EXPECT_FLOAT_EQ(manager->WidthVisibility(), 5.625f);
  camera->orthographic = false;
  camera->fieldOfView = 60;
  manager->Reset();
  // 11.547 is 2 × 10 × tan(30°), the height seen with a 60° field of view at a distance of 10.
  EXPECT_NEAR(manager->HeightVisibility(), 11.547f, 1e-3);
}

TEST_F(CameraManagerTest, AShakeIsRefusedUnderAStrongerOneAndRunsBesideAWeakerOne) {
  struct Case {
    float runningX, runningY;
    bool accepted;
  };
  // The newcomer is 20 by 10. A running 20 by 20 is stronger on one axis and equal on the other,
  // so it refuses it; a running 5 by 5 is weaker on both and lets it in.
  for (Case c : {Case{20, 20, false}, Case{5, 5, true}}) {
    manager->Reset();
    manager->StartShake(tpl::ShakeSettings(c.runningX, c.runningY, 0.5f, 0));
    engine_->RunFrames(3);
    ASSERT_TRUE(manager->IsShaking());
    manager->StartShake(tpl::ShakeSettings(20, 10, 0.5f, 0));
    engine_->RunFrames(1);
    // The accepted shake writes last: its horizontal offset is 20 × 0.01 × curve.
    const float ratio = manager->offsetShake().y == 0 ? 0 : manager->offsetShake().x / manager->offsetShake().y;
    EXPECT_EQ(ratio == 2.0f, c.accepted) << c.runningX;
  }
  EXPECT_TRUE(tpl::ShakeSettings(20, 20, 0.5f, 0).IsBiggerThan(tpl::ShakeSettings(20, 10, 0.5f, 0)));
}

TEST_F(CameraManagerTest, ATimedShakeLastsItsRealTimeAtTimeScaleZeroAndIsOffWithoutShakes) {
  eng::Time::SetTimeScale(0.0f);
  manager->StartShake(tpl::ShakeSettings(50, 50, 0.5f, 0));
  engine_->RunFor(0.3);
  EXPECT_TRUE(manager->IsShaking());
  // 0.3 + 0.25 = 0.55 s of real time is past the 0.5 s duration, although scaled time has not
  // moved at all.
  engine_->RunFor(0.25);
  EXPECT_FALSE(manager->IsShaking());
  EXPECT_EQ(manager->offsetShake(), eng::Vec3(0));
  eng::Time::SetTimeScale(1.0f);
  manager->IsUsingShake = false;
  manager->StartShake(tpl::ShakeSettings(50, 50, 0.5f, 0));
  // With IsUsingShake off both kinds are requested, since the switch has to silence the
  // progressive shake as well as the timed one.
  manager->SetupProgressiveShake(tpl::ShakeSettingsProgressive(10, 10, 2));
  manager->DoProgressiveShake(1.0f);
  EXPECT_FALSE(manager->IsShaking());
  EXPECT_EQ(manager->offsetShake(), eng::Vec3(0));
}

TEST_F(CameraManagerTest, AProgressiveShakePastItsCurveHoldsTheLastValue) {
  manager->SetupProgressiveShake(tpl::ShakeSettingsProgressive(100, 100, 1));
  engine_->RunFrames(1);
  manager->DoProgressiveShake(50.0f);
  const eng::Vec3 a = manager->offsetShake();
  manager->DoProgressiveShake(2.0f);
  const eng::Vec3 b = manager->offsetShake();
  // The last value of the shipped curve is 1: the offset is the oscillation × factor × 0.01.
  EXPECT_NEAR(std::abs(b.x - a.x), 2.0f / 60.0f, 1e-4) << "one step of the oscillation, at the curve's last value";
  EXPECT_TRUE(manager->IsShaking());
}

TEST_F(CameraManagerTest, ViewportCastsMeetTheGroundOrSayTheyDoNot) {
  camera->transform().SetPosition(eng::Vec3(0, 10, 0));
  camera->transform().SetEulerAngles(eng::Vec3(90, 0, 0));
  // From 10 units up and looking straight down, the ray through the centre of the view meets the
  // ground below the camera, at x = 0.
  const eng::Vec3 hit = manager->RaycastViewportOnWorldPlane(eng::Vec3(0.5f, 0.5f, 0), eng::Plane(eng::Vec3(0, 1, 0), eng::Vec3(0)));
  EXPECT_NEAR(hit.y, 0.0f, 1e-3);
  EXPECT_NEAR(hit.x, 0.0f, 1e-3);
  eng::LogCapture log;
  // This plane lies at y = 20, behind a camera at y = 10 that looks down, so the ray never reaches
  // it.
  manager->RaycastViewportOnWorldPlane(eng::Vec3(0.5f, 0.5f, 0), eng::Plane(eng::Vec3(0, 1, 0), eng::Vec3(0, 20, 0)));
  EXPECT_TRUE(log.Contains("[BaseCamManager] RaycastViewportToWorld rayScreenToWorld does not intersect!"));
}

}  // namespace
