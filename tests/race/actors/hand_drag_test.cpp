/*
 * Follows the hand that shows the player how to steer, from its delayed fade-in to its hiding and
 * return. The fixture wires up a canvas hand with a fade group and a separate trail object in the
 * world. Visibility has three layers that change at different times: the visible flag and the
 * trail react at once, the alpha fades, and the object is switched off at the end of the fade.
 */
#include "race/actors/hand_drag.h"

#include "engine/input/input.h"
#include "engine/render/trail.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"

#include "../race_test.h"

#include <cmath>

using race::GameEventManager;

class HandDragTest : public RaceTest {
 protected:
  HandDragTest() {
    eng::Screen::SetSize(1080, 1920);
    eng::ui::Canvas* canvas = eng::ui::CreateCanvas("Canvas");
    auto* rootObj = eng::ui::CreateUiObject("HandDrag", canvas->rectTransform());
    handObj = &eng::ui::CreateUiObject("Hand", rootObj)->gameObject();
    group = handObj->AddComponent<eng::ui::CanvasGroup>();
    trail = eng::GameObject::Create("Trail")->AddComponent<eng::TrailRenderer>();
    hand = rootObj->gameObject().AddComponent<race::HandDrag>();
    // The references are set right after the component is added and before any frame runs, so its
    // first update finds them complete.
    hand->HandTransform = handObj;
    hand->HandTransformWorld = &trail->gameObject();
    hand->TrailRenderer = trail;
    hand->FadeGroup = group;
  }
  eng::GameObject* handObj;
  eng::ui::CanvasGroup* group;
  eng::TrailRenderer* trail;
  race::HandDrag* hand;
};

TEST_F(HandDragTest, FadesInAtStartAndDrawsAFigureEightEveryTwoSeconds) {
  engine().RunFrames(1);
  EXPECT_LT(group->alpha, 0.1f);
  EXPECT_FALSE(trail->emitting);
  // A wait of one second and a fade of one second, plus a small margin.
  engine().RunFor(2.1);
  EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
  EXPECT_TRUE(trail->emitting);
  // A lemniscate of radius 200: never farther than 200 from the centre, back in 2 s.
  float farthest = 0;
  const eng::Vec3 start = handObj->transform().localPosition();
  // 120 frames are the two seconds of one full figure, so the hand should be back where the loop
  // began.
  for (int f = 0; f < 120; ++f) {
    engine().RunFrames(1);
    farthest = std::max(farthest, glm::length(handObj->transform().localPosition()));
  }
  EXPECT_NEAR(farthest, 200.0f, 2.0f);
  EXPECT_NEAR(glm::length(handObj->transform().localPosition() - start), 0.0f, 1.0f);
}

TEST_F(HandDragTest, AHeldTouchOrAResultHidesItAndAResetBringsItBack) {
  engine().RunFor(2.5);
  eng::Input::QueueMouseMove({500, 500});
  eng::Input::QueueMouseButton(0, true);
  engine().RunFrames(1);
  EXPECT_FALSE(hand->visible());
  EXPECT_FALSE(trail->emitting) << "the trail stops at once";
  engine().RunFor(1.1);
  EXPECT_FALSE(handObj->activeSelf()) << "faded out, then switched off";
  // The touch is let go before the reset, so that no held finger can hide the hand again.
  eng::Input::QueueMouseButton(0, false);
  engine().RunFrames(1);

  GameEventManager::Reset();
  EXPECT_TRUE(hand->visible());
  EXPECT_TRUE(handObj->activeSelf());
  engine().RunFor(0.9);
  EXPECT_LT(group->alpha, 0.05f) << "waits a second before fading in";
  // 0.9 + 1.2 = 2.1 s since the reset, the same span as after the start.
  engine().RunFor(1.2);
  EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);

  GameEventManager::BroadcastResult(true);
  EXPECT_FALSE(hand->visible());
}

TEST_F(HandDragTest, WhileForceHiddenAResetDoesNotShowIt) {
  engine().RunFor(2.5);
  hand->ForceHide(true);
  EXPECT_FALSE(hand->visible());
  // Waits for the fade to finish, so the object is already switched off when the reset arrives.
  engine().RunFor(1.1);
  GameEventManager::Reset();
  EXPECT_FALSE(hand->visible());
  EXPECT_FALSE(handObj->activeSelf());
  // Lifting the ban is followed by another reset, which is what brings the hand back.
  hand->ForceHide(false);
  GameEventManager::Reset();
  EXPECT_TRUE(hand->visible());
}
