/*
 * Feeds queued mouse and touch events to the input manager and to the on-screen joystick and
 * checks what they report. A queued event takes effect when a frame runs, so the tests queue, run
 * frames and then read. Answers that hold for a single frame are sampled by a helper component
 * inside that frame. The manager's tests need the loaded core, which the manager is initialised
 * with and then stored in; the joystick's tests build a canvas and a stick of their own.
 */
#include "template/services/input_manager.h"

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/geometry.h"
#include "engine/ui/rect_transform.h"
#include "template/services/input_joystick.h"
#include "template/services/save_manager.h"

#include "../template_test.h"

using eng::Input::QueueMouseButton;
using eng::Input::QueueMouseMove;
using eng::TouchPhase;
using eng::Vec2;

namespace {

/// A game's object reading the input the frame has updated this frame.
class InputDriver : public eng::Behaviour {
  ENGINE_COMPONENT(InputDriver)
 public:
  tpl::InputManager* input = nullptr;
  // One answer per sampled frame, in order; a test that checks several clicks clears it between
  // them.
  std::vector<bool> quickOnRelease;
  int clicksSeen = 0;
  // Runs within the frame, whereas a test's own code runs between frames.
  void Update() override {
    // Two fingers make no click, so a release would not trigger a sample then; the touch count
    // makes sure that such frames are asked too.
    if (input->IsClickReleased() || eng::Input::touchCount() == 2) quickOnRelease.push_back(input->IsClickAndReleaseFast());
  }
};

class InputManagerTest : public TemplateTest {
 protected:
  void SetUp() override {
    Loaded();
    input = eng::GameObject::Create("Input")->AddComponent<tpl::InputManager>();
    // Set by hand so that the mouse is read the same way on whatever machine runs the tests; the
    // touch test changes it to a phone.
    input->Platform = eng::RuntimePlatform::LinuxPlayer;
    input->Init(core);
    core->InputManager = input;
    driver = eng::GameObject::Create("Driver")->AddComponent<InputDriver>();
    driver->input = input;
    // Lets the new components go through a first frame before a test presses anything.
    engine_->RunFrames(1);
  }
  void Press(Vec2 p) {
    // The move is queued ahead of the button, so the press lands on p and not on the pointer's
    // last position.
    QueueMouseMove(p);
    QueueMouseButton(0, true);
    engine_->RunFrames(1);
  }
  void MoveTo(Vec2 p) {
    QueueMouseMove(p);
    engine_->RunFrames(1);
  }
  void Release() {
    QueueMouseButton(0, false);
    engine_->RunFrames(1);
  }
  tpl::InputManager* input = nullptr;
  InputDriver* driver = nullptr;
};

TEST_F(InputManagerTest, APressOnAnActiveUiRectangleStartsNoDrag) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas("Hud");
  eng::ui::RectTransform* bar = eng::ui::CreateUiObject("BottomBar", canvas->rectTransform());
  // Anchors from (0, 0) to (1, 0.25) with no extra size cover the full width and the bottom
  // quarter of the screen, where the press at (100, 50) falls.
  bar->anchorMin = Vec2(0, 0);
  bar->anchorMax = Vec2(1, 0.25f);
  bar->sizeDelta = Vec2(0);
  input->allUIRect.emplace_back(bar);
  // Cleared first, so the flag shows which of the two presses counted as an interaction.
  core->SaveManager->SetHasDoneFirstInteraction(false);
  Press(Vec2(100, 50));
  EXPECT_FALSE(input->IsDragging());
  EXPECT_FALSE(core->SaveManager->HasDoneFirstInteraction());
  Release();
  // The rectangle stays in the list but is inactive now, so the same press goes through to the
  // game and starts a drag.
  bar->gameObject().SetActive(false);
  Press(Vec2(100, 50));
  EXPECT_TRUE(input->IsDragging());
  EXPECT_TRUE(core->SaveManager->HasDoneFirstInteraction());
  Release();
  EXPECT_FALSE(input->IsDragging());
}

TEST_F(InputManagerTest, DragsLayTheScreenMovementOnTheGround) {
  Press(Vec2(100, 100));
  ASSERT_TRUE(input->IsDragging());
  MoveTo(Vec2(160, 130));
  const float dt = 1.0f / 60.0f;
  // The pointer moved by (60, 30). The frame's offset is negated, scaled by the frame time and
  // laid on the ground, with screen y becoming world z: -60 / 60 = -1 and -30 / 60 = -0.5. The
  // total stays in plain pixels with its sign.
  EXPECT_NEAR(input->DragOffsetLastFrame().x, -60 * dt, 1e-4);
  EXPECT_FLOAT_EQ(input->DragOffsetLastFrame().y, 0);
  EXPECT_NEAR(input->DragOffsetLastFrame().z, -30 * dt, 1e-4);
  EXPECT_EQ(input->DragOffsetTotal(), eng::Vec3(60, 30, 0));
  Release();
  EXPECT_EQ(input->DragOffsetTotal(), eng::Vec3(0));
  EXPECT_EQ(input->DragOffsetLastFrame(), eng::Vec3(0));
  EXPECT_GT(input->FrameStopDragging(), 0);
}

TEST_F(InputManagerTest, IsNotDraggingComparesTheDistanceFromTheStart) {
  Press(Vec2(100, 100));
  MoveTo(Vec2(109, 100));
  EXPECT_TRUE(input->IsNotDragging(10));
  // Just 2 pixels from the last position but 11 from the start, so it is the distance from the
  // start that passes the limit of 10.
  MoveTo(Vec2(111, 100));
  EXPECT_FALSE(input->IsNotDragging(10));
}

TEST_F(InputManagerTest, AQuickClickIsAReleaseWithinASecond) {
  for (auto [held, quick] : {std::pair{0.8f, true}, std::pair{1.2f, false}}) {
    SCOPED_TRACE(held);
    driver->quickOnRelease.clear();
    Press(Vec2(200, 200));
    // Press has already run one frame of the hold, so that frame is taken off the time.
    engine_->RunFor(held - 1.0f / 60.0f);
    Release();
    // Comparing the whole list also checks that the release was reported in exactly one frame.
    EXPECT_EQ(driver->quickOnRelease, std::vector<bool>{quick});
    EXPECT_TRUE(input->WasClickReleasedAfterStart());
  }
}

TEST_F(InputManagerTest, TwoFingersMakeNoClickAndStopADragOnAPhone) {
  input->Platform = eng::RuntimePlatform::Android;
  EXPECT_FLOAT_EQ(input->ScaleDrag(), 0.25f);
  eng::Input::QueueTouch(0, TouchPhase::Began, Vec2(100, 100));
  engine_->RunFrames(1);
  ASSERT_TRUE(input->IsDragging());
  EXPECT_TRUE(input->IsHeldOneButton());
  // The first finger is still down and dragging; the second one must end the drag and stop both
  // from counting as one held button.
  eng::Input::QueueTouch(1, TouchPhase::Began, Vec2(300, 300));
  engine_->RunFrames(1);
  EXPECT_FALSE(input->IsDragging());
  EXPECT_FALSE(input->IsHeldOneButton());
  EXPECT_FALSE(input->IsClickInPlayableArea());
  for (bool quick : driver->quickOnRelease) EXPECT_FALSE(quick);
  input->Platform = eng::RuntimePlatform::LinuxPlayer;
  EXPECT_FLOAT_EQ(input->ScaleDrag(), 1.0f);
}

TEST_F(InputManagerTest, ANewGameWaitsForAFreshRelease) {
  Press(Vec2(10, 10));
  Release();
  EXPECT_TRUE(input->WasClickReleasedAfterStart());
  // Forgets the earlier release, so the click that started the new game is not taken as the first
  // one within it.
  input->OnStartNewGame();
  EXPECT_FALSE(input->WasClickReleasedAfterStart());
  // The middle itself does not count as left; one pixel less does.
  const float middle = eng::Screen::width() * 0.5f;
  MoveTo(Vec2(middle, 10));
  EXPECT_FALSE(input->IsMouseLeft());
  MoveTo(Vec2(middle - 1, 10));
  EXPECT_TRUE(input->IsMouseLeft());
}

// [SECTION] virtual joystick

class VirtualJoystickTest : public TemplateTest {
 protected:
  // The object is switched off while the joystick is added, so that its mode and finger are set
  // before it first becomes active. The size of 200 gives the stick a radius of 100 units.
  tpl::VirtualJoystick* Make(bool fixed) {
    engine_->RunFrames(1);
    eng::ui::Canvas* canvas = eng::ui::CreateCanvas("Controls");
    auto* rt = eng::ui::CreateUiObject("Stick", canvas->rectTransform());
    rt->sizeDelta = Vec2(200, 200);
    rt->anchoredPosition = Vec2(0, -300);
    rt->gameObject().AddComponent<eng::ui::CanvasGroup>();
    auto* finger = eng::ui::CreateUiObject("Finger", rt);
    rt->gameObject().SetActive(false);
    auto* stick = rt->gameObject().AddComponent<tpl::VirtualJoystick>();
    stick->FixePosition = fixed;
    stick->_fingerVisualizer = finger;
    rt->gameObject().SetActive(true);
    engine_->RunFrames(1);
    return stick;
  }
  static Vec2 Centre(tpl::VirtualJoystick* s) {
    auto* rt = s->GetComponent<eng::ui::RectTransform>();
    // Brings the layout up to date first; otherwise the position could be that of an earlier
    // frame.
    eng::ui::LayoutChain(*rt);
    return eng::ui::ScreenPositionOf(*rt);
  }
  // Pixels per canvas unit: the screen against the 1080 x 1920 reference.
  static float Px() { return eng::Screen::width() / 1080.0f; }
};

TEST_F(VirtualJoystickTest, AFloatingStickFollowsTheFingerAndReachesOneAtItsRadius) {
  tpl::VirtualJoystick* stick = Make(false);
  EXPECT_FALSE(stick->IsVisible());
  const Vec2 p(150, 400);
  QueueMouseMove(p);
  QueueMouseButton(0, true);
  engine_->RunFrames(1);
  EXPECT_TRUE(stick->IsVisible());
  // A floating stick moves its centre to the point pressed, so the offsets below are measured from
  // p.
  EXPECT_NEAR(Centre(stick).x, p.x, 0.5f);
  EXPECT_NEAR(Centre(stick).y, p.y, 0.5f);
  // Length is distance over the radius of 100 units, held at 1: 50 gives 0.5, 100 gives 1, and 160
  // still gives 1.
  for (auto [units, length] : {std::pair{50.0f, 0.5f}, std::pair{100.0f, 1.0f}, std::pair{160.0f, 1.0f}}) {
    SCOPED_TRACE(units);
    QueueMouseMove(p + Vec2(units * Px(), 0));
    engine_->RunFrames(1);
    EXPECT_NEAR(stick->InputDirection().x, length, 1e-3);
    EXPECT_NEAR(stick->InputDirection().y, 0, 1e-3);
  }
  QueueMouseButton(0, false);
  engine_->RunFrames(2);
  EXPECT_FALSE(stick->IsVisible());
  EXPECT_EQ(stick->InputDirection(), Vec2(0));
}

TEST_F(VirtualJoystickTest, AFixedStickStaysVisibleAndInPlace) {
  tpl::VirtualJoystick* stick = Make(true);
  const Vec2 home = Centre(stick);
  EXPECT_TRUE(stick->IsVisible());
  // Far from the stick's home, so the direction is cut to length 1. It points diagonally, hence
  // the check on the sum of squares.
  QueueMouseMove(Vec2(60, 60));
  QueueMouseButton(0, true);
  engine_->RunFrames(1);
  EXPECT_NEAR(Centre(stick).x, home.x, 0.5f);
  EXPECT_NEAR(stick->InputDirection().x * stick->InputDirection().x + stick->InputDirection().y * stick->InputDirection().y,
              1.0f, 1e-3);
  QueueMouseButton(0, false);
  engine_->RunFrames(2);
  EXPECT_TRUE(stick->IsVisible());
  EXPECT_EQ(stick->GetComponent<eng::ui::RectTransform>()->anchoredPosition, Vec2(0, -300));
}

TEST_F(VirtualJoystickTest, NormalisationAndTheCurveShapeTheForce) {
  tpl::VirtualJoystick* stick = Make(true);
  const Vec2 c = Centre(stick);
  stick->NormalizeInputForce = true;
  // 20 of 100 units would be a force of 0.2; normalising raises it to the full 1 and keeps the
  // direction.
  QueueMouseMove(c + Vec2(0, 20 * Px()));
  QueueMouseButton(0, true);
  engine_->RunFrames(1);
  EXPECT_NEAR(stick->InputDirection().y, 1.0f, 1e-3);
  // The settings change while the button is held and no frame runs before the next reading, so
  // InputDirection must apply them when it is called.
  stick->NormalizeInputForce = false;
  stick->UseCurve = true;
  stick->_iunputCurve = eng::AnimationCurve::Linear(0, 0, 1, 0.5f);
  // 20 of 100 units: 0.2, times the curve's 0.1 there.
  EXPECT_NEAR(stick->InputDirection().y, 0.02f, 1e-3);
}

}  // namespace
