/*
 * Checks how a camera maps points between world, screen and viewport space, casts rays, and is
 * found as the main camera. Expected values come from the fixture's 540 by 960 screen or from a
 * size a test sets. The conversions are mostly tested against each other, so a point goes out to
 * the screen and must come back to where it began.
 */
#include "tests/engine/render/render_fixture.h"

namespace eng::testing {
namespace {

class CameraTest : public RenderTest {};

TEST_F(CameraTest, PointAheadLandsInTheCentreAndRightIsRight) {
  Camera* cam = MakeCamera();
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  // Half of 540 by 960 is (270, 480), and z is the distance in front of the camera, not a
  // normalised depth.
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-4);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270);
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480);
  // The top edge of a 60 degree view at distance 10 is tan(30) * 10 above the axis.
  Vec3 top = cam->WorldToViewportPoint({0, std::tan(30 * Mathf::Deg2Rad) * 10, 10});
  EXPECT_NEAR(top.y, 1.0f, 1e-4);
}

TEST_F(CameraTest, ScreenAndViewportRoundTrips) {
  struct Case {
    bool ortho;
    Vec3 camPos;
    Vec3 euler;
    Vec3 world;
  } cases[] = {
      {false, {0, 0, 0}, {0, 0, 0}, {1, 2, 10}},
      {false, {3, 5, -8}, {20, 30, 0}, {4, 1, 6}},
      {true, {0, 10, 0}, {90, 0, 0}, {2, 0, 3}},
      {true, {-2, 1, -5}, {0, -45, 0}, {-3, 2, 4}},
  };
  Camera* cam = MakeCamera();
  for (auto& c : cases) {
    // One camera serves each case, so projection, position and rotation are all set again before
    // anything is measured.
    cam->orthographic = c.ortho;
    cam->transform().SetPosition(c.camPos);
    cam->transform().SetEulerAngles(c.euler);
    Vec3 s = cam->WorldToScreenPoint(c.world);
    Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(Distance(back, c.world), 0, 1e-3) << "ortho " << c.ortho;
    Vec3 v = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(Distance(cam->ViewportToWorldPoint(v), c.world), 0, 1e-3);
    // A ray through the point's screen position passes through the point.
    Ray r = cam->ScreenPointToRay(s);
    Vec3 toPoint = c.world - r.origin;
    EXPECT_NEAR(glm::length(glm::cross(Normalized(toPoint), r.direction)), 0, 1e-3);
    // The cross product is also zero for a ray pointing the opposite way; the dot product rules
    // that out.
    EXPECT_GT(glm::dot(toPoint, r.direction), 0);
  }
}

TEST_F(CameraTest, OrthographicShowsTwiceItsSize) {
  Camera* cam = MakeCamera({0, 0, -10}, true);
  cam->orthographicSize = 5;
  Screen::SetSize(1080, 1920);
  Vec3 top = cam->WorldToViewportPoint({0, 5, 0});
  EXPECT_NEAR(top.y, 1.0f, 1e-5);
  // Half the width is the size times the aspect: 5 * 1080 / 1920 = 2.8125.
  Vec3 right = cam->WorldToViewportPoint({5.0f * 1080 / 1920, 0, 0});
  EXPECT_NEAR(right.x, 1.0f, 1e-5);
}

TEST_F(CameraTest, ViewportRayAndPlaneHit) {
  Camera* cam = MakeCamera({0, 10, 0});
  cam->transform().SetEulerAngles({90, 0, 0});  // looking straight down
  Ray r = cam->ViewportPointToRay({0.5f, 0.5f, 0});
  EXPECT_NEAR(r.direction.y, -1, 1e-4);
  float enter = 0;
  ASSERT_TRUE(Plane(Vec3s::up, Vec3(0)).Raycast(r, enter));
  EXPECT_NEAR(r.GetPoint(enter).y, 0, 1e-4);
  // The ray starts on the near plane, so the hit is nearer than the camera's height of 10 by that
  // distance.
  EXPECT_NEAR(enter, 10 - cam->nearClipPlane, 1e-3);
  EXPECT_FALSE(Plane(Vec3s::up, Vec3(0, 20, 0)).Raycast(r, enter));
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* cam = MakeCamera();
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  cam->SetEnabled(true);
  Destroy(&cam->gameObject());
  // The lookup is checked only after a frame, so Destroy need not act at once.
  engine->RunFrames(1);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace eng::testing
