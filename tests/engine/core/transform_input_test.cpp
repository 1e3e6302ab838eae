/*
 * Checks transform hierarchies and the input queue. The transform tests build small parent chains,
 * change them, and compare world poses, inverse mappings and change notices with values worked out
 * separately. Reading a pose matters there: it ends one change, so that the next one is counted
 * anew. The touch tests call Input::BeginFrame and Input::EndFrame by hand, and events must be
 * queued before the BeginFrame that should show them.
 */
#include "test_engine.h"

using namespace eng;

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldAndLocalFollowTheParent) {
  GameObject* p = GameObject::Create("p");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetRotation(Euler(0, 90, 0));
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c", &p->transform());
  c->transform().SetLocalPosition({0, 0, 1});
  // The local offset (0, 0, 1) is scaled by 2, turned to (2, 0, 0) and added to the parent's x of
  // 10, which gives 12.
  EXPECT_NEAR(c->transform().position().x, 12.0f, 1e-4f) << "local forward of a parent turned right is +x";
  EXPECT_NEAR(glm::length(c->transform().forward() - Vec3s::right), 0.0f, 1e-4f);
  Vec3 local = c->transform().InverseTransformPoint({12, 0, 0});
  EXPECT_NEAR(glm::length(local), 0.0f, 1e-4f);
  // The version is read before the move, since only a difference between two readings shows that
  // the pose changed.
  uint64_t v = c->transform().worldVersion();
  p->transform().SetPosition({0, 0, 0});
  EXPECT_NE(c->transform().worldVersion(), v) << "a parent move changes the child's world pose";
}

// Placing a child under a parent that only moves must land exactly where the general inverse
// puts it: replays of a race depend on the last bit of every position.
TEST_F(TransformTest, APointUnderAMovedOnlyParentMatchesTheGeneralInverseToTheBit) {
  GameObject* p = GameObject::Create("p");
  // The components run from 1e-7 to 1e5, so a formula that adds them in another order would be
  // likely to round differently.
  const Vec3 points[] = {{0, 0, 0}, {1e-7f, -3.25f, 1e5f}, {-123.456f, 0.1f, 77.7f}, {-0.0f, 2.0f, -1e-3f}};
  const Vec3 moves[] = {{0, 0, 0}, {10.5f, -0.3f, 250.1f}, {-1e4f, 1e-6f, 3.0f}};
  for (const Vec3& move : moves) {
    p->transform().SetPosition(move);
    const Mat4 inverse = glm::inverse(p->transform().localToWorldMatrix());
    for (const Vec3& point : points) {
      const Vec3 expected = Vec3(inverse * Vec4(point, 1.0f));
      // An exact comparison on purpose: a tolerance would hide a difference in the last bit.
      EXPECT_EQ(p->transform().InverseTransformPoint(point), expected) << "move " << move.x << ", point " << point.x;
    }
  }
  // Turned or scaled, the general path still answers.
  p->transform().SetRotation(Euler(0, 90, 0));
  p->transform().SetLocalScale({2, 2, 2});
  // A round trip: local to world and back must return the starting point.
  EXPECT_NEAR(glm::length(p->transform().InverseTransformPoint(p->transform().TransformPoint({1, 2, 3})) - Vec3(1, 2, 3)),
              0.0f, 1e-4f);
}

// Turned and scaled poses are undone along their axes; a sheared one (a child turned under a
// parent scaled unevenly) takes the general inverse. Either way the answer is the inverse's.
TEST_F(TransformTest, PointsAndVectorsComeBackUnderTurnedScaledAndShearedParents) {
  struct Case {
    const char* what;
    Quat parentTurn;
    Vec3 parentScale;
    Quat childTurn;
    Vec3 childScale;
  };
  // The sheared case stretches the parent's y by 4 and turns the child by 35 degrees, so the
  // child's axes are no longer at right angles. The flat case squeezes y to a thousandth, which
  // makes the inverse multiply by a thousand along that axis.
  const Case cases[] = {
      {"turned", Euler(10, 75, -30), Vec3(1.0f), Quat(1, 0, 0, 0), Vec3(1.0f)},
      {"turned and scaled", Euler(0, -140, 5), Vec3(2.0f), Euler(30, 0, 0), Vec3(0.5f, 3.0f, 1.0f)},
      {"sheared", Quat(1, 0, 0, 0), Vec3(1, 4, 1), Euler(0, 0, 35), Vec3(1.0f)},
      {"flat", Euler(0, 30, 0), Vec3(1, 1e-3f, 1), Quat(1, 0, 0, 0), Vec3(1.0f)},
  };
  const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-250.5f, 0.25f, 1200.0f}};
  for (const Case& k : cases) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", &p->transform());
    p->transform().SetPosition({5, -2, 300});
    p->transform().SetRotation(k.parentTurn);
    p->transform().SetLocalScale(k.parentScale);
    c->transform().SetLocalPosition({1, 1, -2});
    c->transform().SetLocalRotation(k.childTurn);
    c->transform().SetLocalScale(k.childScale);
    const Transform& t = c->transform();
    const Mat4 inverse = glm::inverse(t.localToWorldMatrix());
    for (const Vec3& w : points) {
      const Vec3 expected = Vec3(inverse * Vec4(w, 1.0f));
      // The tolerance grows with the result because float error does: a length of 1000 allows
      // 0.01, while anything shorter than 1 allows 1e-5.
      const float tolerance = 1e-5f * std::max(1.0f, glm::length(expected));
      EXPECT_NEAR(glm::length(t.InverseTransformPoint(w) - expected), 0.0f, tolerance) << k.what;
      EXPECT_NEAR(glm::length(t.InverseTransformPoint(t.TransformPoint(w)) - w), 0.0f, 1e-3f) << k.what;
      // With w set to 0 the matrix's translation drops out, so a vector is only turned and scaled
      // back.
      const Vec3 expectedVector = Vec3(inverse * Vec4(w, 0.0f));
      EXPECT_NEAR(glm::length(t.InverseTransformVector(w) - expectedVector), 0.0f,
                  1e-5f * std::max(1.0f, glm::length(expectedVector)))
          << k.what;
    }
  }
}

// Guards the way a change is passed down the chain. Each round reads the grandchild, moves and
// turns the top parent, and then expects both a new version and the right position.
TEST_F(TransformTest, EveryParentMoveBetweenReadsReachesTheGrandchild) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", &p->transform());
  GameObject* g = GameObject::Create("g", &c->transform());
  g->transform().SetLocalPosition({0, 0, 1});
  for (int i = 1; i <= 3; ++i) {
    uint64_t v = g->transform().worldVersion();
    p->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    p->transform().SetLocalRotation(Euler(0, 90.0f * static_cast<float>(i), 0));  // a second change, unread
    // Reading the middle one in between must not hide the grandchild's change.
    if (i == 2) (void)c->transform().position();
    EXPECT_NE(g->transform().worldVersion(), v) << "move " << i;
    // For i = 1 the parent stands at (1, 0, 0) and the 90 degree turn takes the offset (0, 0, 1)
    // to (1, 0, 0), so the grandchild is at (2, 0, 0).
    Vec3 expected = Vec3(static_cast<float>(i), 0, 0) + Euler(0, 90.0f * static_cast<float>(i), 0) * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::length(g->transform().position() - expected), 0.0f, 1e-4f) << "move " << i;
  }
}

namespace {
struct CountingWatcher final : TransformWatcher {
  int told = 0;
  void WorldPoseChanged() override { ++told; }
};
}  // namespace

TEST_F(TransformTest, AWatcherHearsEachChangeOnceUntilThePoseIsReadAgain) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", &p->transform());
  CountingWatcher first, second;
  c->transform().AddWatcher(&first);
  c->transform().AddWatcher(&second);
  (void)c->transform().position();
  // The read just above makes the pose current, so this is the first change the watchers can hear
  // about. The two changes after it come with no read in between and add no further call.
  p->transform().SetPosition({1, 0, 0});  // through the parent
  p->transform().SetRotation(Euler(0, 90, 0));  // unread: still the same change
  c->transform().SetLocalScale(Vec3(2.0f));
  EXPECT_EQ(first.told, 1);
  EXPECT_EQ(second.told, 1);
  (void)c->transform().worldVersion();
  // Reading worldVersion() counts as reading the pose too, so this change is told again and both
  // counts go to 2.
  c->transform().SetLocalPosition({0, 1, 0});
  EXPECT_EQ(first.told, 2);
  c->transform().RemoveWatcher(&first);
  (void)c->transform().position();
  // The first watcher is gone and stays at 2, while the second hears its third change.
  p->transform().SetPosition({2, 0, 0});
  EXPECT_EQ(first.told, 2);
  EXPECT_EQ(second.told, 3);
  // The watchers are locals of this test while the object lives on in the engine, so both must be
  // removed before the test returns.
  c->transform().RemoveWatcher(&second);
}

TEST_F(TransformTest, ReparentKeepsWorldPoseUnlessAskedNotTo) {
  GameObject* a = GameObject::Create("a");
  a->transform().SetPosition({5, 0, 0});
  GameObject* b = GameObject::Create("b");
  b->transform().SetPosition({1, 1, 1});
  // Keeping the world position (1, 1, 1) under a parent at x = 5 makes the local position (-4, 1,
  // 1).
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(glm::length(b->transform().position() - Vec3(1, 1, 1)), 0.0f, 1e-4f);
  // With false the local position is kept instead, so without a parent (-4, 1, 1) becomes the
  // world position.
  b->transform().SetParent(nullptr, false);
  EXPECT_NEAR(glm::length(b->transform().position() - Vec3(-4, 1, 1)), 0.0f, 1e-4f);
  LogCapture log;
  a->transform().SetParent(&b->transform());
  // a is already a child of b, so this would close a loop. It must be refused with one error.
  b->transform().SetParent(&a->transform());
  EXPECT_EQ(log.Count(LogLevel::Error, "descendant"), 1) << "a cycle is refused";
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
  GameObject* g = GameObject::Create("g");
  g->transform().LookAt(Vec3(-3, 0, 0));
  EXPECT_NEAR(glm::length(g->transform().forward() - Vec3s::left), 0.0f, 1e-4f);
}

class InputTest : public EngineTest {};

TEST_F(InputTest, KeyPressAndReleaseQueuedTogetherSpanTwoFrames) {
  Input::TapKey(KeyCode::C);
  bool down = false, held = false, up = false;
  class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe)
   public:
    bool *d = nullptr, *h = nullptr, *u = nullptr;
    // The flags are only ever switched on, so the test sees each state whichever frame it appeared
    // in.
    void Update() override {
      *d |= Input::GetKeyDown(KeyCode::C);
      *h |= Input::GetKey(KeyCode::C);
      *u |= Input::GetKeyUp(KeyCode::C);
    }
  };
  auto* p = GameObject::Create("p")->AddComponent<Probe>();
  // The pointers must be set before the first Update, which writes through them without a null
  // check.
  p->d = &down;
  p->h = &held;
  p->u = &up;
  engine().RunFrames(1);  // Start only
  engine().RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::C)) << "flags clear at frame end";
  EXPECT_TRUE(down);
  EXPECT_TRUE(held);
  EXPECT_TRUE(up);
}

TEST_F(InputTest, FirstTouchDrivesThePointerAndPrimaryButton) {
  // 3 is the finger's id, while GetTouch below takes an index into the current touches.
  Input::QueueTouch(3, TouchPhase::Began, {100, 200});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(100, 200, 0));
  Input::EndFrame();

  Input::QueueTouch(4, TouchPhase::Began, {500, 500});  // a second finger is not the pointer
  Input::QueueTouch(3, TouchPhase::Moved, {110, 190});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the new position minus the last one: (110 - 100, 190 - 200).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -10));
  EXPECT_EQ(Input::mousePosition(), Vec3(110, 190, 0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // Down is true only in the frame the press began, while the button itself stays held as long as
  // the finger does.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::EndFrame();

  Input::QueueTouch(3, TouchPhase::Ended, {110, 190});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Finger 4 sits at index 1 and had no event this frame, so it is reported as stationary.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Input::EndFrame();
  // A frame without new events: finger 3 drops out and only finger 4 is left.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1) << "an ended touch is gone the frame after";
  Input::EndFrame();
}

TEST_F(InputTest, TouchBeganAndEndedTogetherIsSeenInBothPhases) {
  Input::QueueTouch(0, TouchPhase::Began, {1, 1});
  // Both events are queued before any frame begins. The end is held back to the second frame,
  // otherwise a quick tap would never show its Began phase.
  Input::QueueTouch(0, TouchPhase::Ended, {1, 1});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::EndFrame();
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::EndFrame();
}
