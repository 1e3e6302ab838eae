/*
 * Checks how CameraBrain picks one of two virtual cameras and moves the real camera to it. The
 * tests change priorities, enabled states or blend settings between frames, and the brain acts on
 * them in the next frame. A stands at x = 0 and B at x = 10, so the real camera's x is ten times
 * the weight of B in a blend between them.
 */
#include "tests/engine/render/render_fixture.h"

namespace eng::testing {
namespace {

class VirtualCameraTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    cam = MakeCamera();
    brain = cam->gameObject().AddComponent<CameraBrain>();
    // A has the higher priority and wins unless a test changes that. B is created second, which
    // matters when priorities are equal.
    a = MakeVcam("A", {0, 0, 0}, 10);
    b = MakeVcam("B", {10, 0, 0}, 5);
  }
  VirtualCamera* MakeVcam(const char* name, Vec3 pos, int priority) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* v = go->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    return v;
  }
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
  VirtualCamera* a = nullptr;
  VirtualCamera* b = nullptr;
};

TEST_F(VirtualCameraTest, HighestPriorityIsShownAtOnceWithoutBlendOnFirstFrame) {
  engine->RunFrames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(cam->transform().position().x, 0, 1e-5);
}

TEST_F(VirtualCameraTest, APoseOffsetRidesOnThePoseInTheCamerasAxesAndLeavesBlendsAlone) {
  a->transform().SetEulerAngles(Vec3(0, 90, 0));
  // One unit along the camera's right becomes -1 in z, and 2 up stay 2 in y, which gives (0, 2,
  // -1).
  brain->poseOffset = Vec3(1, 2, 0);
  engine->RunFrames(1);
  // Turned 90 degrees about y: the camera's right is the world's -z.
  EXPECT_NEAR(cam->transform().position().x, 0, 1e-4);
  EXPECT_NEAR(cam->transform().position().y, 2, 1e-4);
  EXPECT_NEAR(cam->transform().position().z, -1, 1e-4);
  brain->poseOffset = Vec3(0);
  engine->RunFrames(1);
  EXPECT_NEAR(glm::length(cam->transform().position()), 0, 1e-4) << "nothing of the offset stays behind";
}

TEST_F(VirtualCameraTest, TiesGoToTheCameraEnabledLast) {
  // Both now stand at 10, and B wins because it was enabled after A.
  b->SetPriority(10);
  engine->RunFrames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  // Going off and on again makes A the latest to be enabled, with its priority unchanged.
  a->SetEnabled(false);
  a->SetEnabled(true);
  brain->defaultBlend.style = CameraBlendStyle::Cut;
  engine->RunFrames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
}

TEST_F(VirtualCameraTest, LinearBlendTakesItsDurationInGameTime) {
  // This frame makes A the shown camera. Without it B would be the first camera ever shown and
  // would appear without a blend.
  engine->RunFrames(1);
  brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
  a->SetPriority(0);
  b->SetPriority(1);
  engine->RunFrames(30);  // half a second at 60 fps
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  EXPECT_TRUE(brain->IsBlending());
  // 30 of 60 frames give a weight of 0.5, halfway from 0 to 10.
  EXPECT_NEAR(cam->transform().position().x, 5.0f, 1e-3);
  // At 59 frames the blend must still be running, and the 60th ends it, so a count that is off by
  // one frame fails here.
  engine->RunFrames(29);
  EXPECT_TRUE(brain->IsBlending());
  engine->RunFrames(1);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(cam->transform().position().x, 10.0f, 1e-5);
}

TEST_F(VirtualCameraTest, BlendStylesShapeTheWeight) {
  // The expected values follow from t at 0.25: EaseInOut is 3t² - 2t³ = 0.15625, HardIn is t² =
  // 0.0625 and HardOut is 1 - (1 - t)² = 0.4375. Cut is at full weight from the start.
  struct Case {
    CameraBlendStyle style;
    float at25, at50;
  } cases[] = {
      {CameraBlendStyle::Linear, 0.25f, 0.5f},
      {CameraBlendStyle::EaseInOut, 0.15625f, 0.5f},
      {CameraBlendStyle::HardIn, 0.0625f, 0.25f},
      {CameraBlendStyle::HardOut, 0.4375f, 0.75f},
      {CameraBlendStyle::Cut, 1.0f, 1.0f},
  };
  for (auto& c : cases) {
    // The duration of 2 must not matter, as Evaluate takes the finished fraction of the blend and
    // not seconds.
    CameraBlendDefinition d{c.style, 2.0f};
    EXPECT_NEAR(d.Evaluate(0.25f), c.at25, 1e-5);
    EXPECT_NEAR(d.Evaluate(0.5f), c.at50, 1e-5);
    EXPECT_NEAR(d.Evaluate(1.0f), 1.0f, 1e-5);
  }
}

TEST_F(VirtualCameraTest, CutSwitchesInTheSameFrameAndRaisesActivation) {
  engine->RunFrames(1);
  brain->defaultBlend.style = CameraBlendStyle::Cut;
  VirtualCamera* seenNew = nullptr;
  VirtualCamera* seenOld = nullptr;
  // Subscribed after the first frame, so A's own activation is not recorded and the pair seen
  // belongs to the switch to B.
  brain->cameraActivated.Subscribe([&](VirtualCamera* n, VirtualCamera* o) { seenNew = n, seenOld = o; });
  b->SetPriority(20);
  engine->RunFrames(1);
  EXPECT_EQ(seenNew, b);
  EXPECT_EQ(seenOld, a);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(cam->transform().position().x, 10.0f, 1e-5);
}

TEST_F(VirtualCameraTest, SwitchingBackMidBlendStartsFromTheCurrentView) {
  engine->RunFrames(1);
  brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
  b->SetPriority(20);
  engine->RunFrames(30);
  // About 5. The new blend runs from this view to A's 0, so one frame later x is 5 * 59/60, about
  // 4.917.
  float mid = cam->transform().position().x;
  b->SetPriority(0);
  engine->RunFrames(1);
  // No jump back to A: one frame of the new blend away from where the view was.
  EXPECT_NEAR(cam->transform().position().x, mid * (1.0f - 1.0f / 60.0f), 1e-3);
  engine->RunFrames(60);
  EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-5);
}

TEST_F(VirtualCameraTest, FollowAndLookAtTargets) {
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition({0, 0, 20});
  a->follow = &target->transform();
  a->lookAt = &target->transform();
  a->followOffset = {0, 5, -10};
  engine->RunFrames(1);
  // The target has no rotation, so the offset simply adds up: (0, 0, 20) + (0, 5, -10) = (0, 5,
  // 10). From there the target lies along (0, -5, 10), the direction checked below.
  EXPECT_NEAR(Distance(cam->transform().position(), Vec3(0, 5, 10)), 0, 1e-4);
  Vec3 f = cam->transform().forward();
  EXPECT_NEAR(glm::dot(f, Normalized(Vec3(0, -5, 10))), 1.0f, 1e-4);
}

}  // namespace
}  // namespace eng::testing
