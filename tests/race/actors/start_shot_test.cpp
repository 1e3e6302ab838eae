// The start shot on a 540 x 960 phone screen: the whole line-up in the picture, the human's
// stickman tall enough to read and the only one with the "YOU" tag, also after results, when
// the racers swap start places.
#include "engine/core/screen.h"
#include "engine/render/render.h"
#include "race/flow/player_tracker.h"
#include "race/money/player_canvas.h"

#include "../course_fixture.h"

#include <algorithm>

class StartShotTest : public CourseTest {
 protected:
  StartShotTest() {
    eng::Screen::SetSize(540, 960);
    auto* camObj = eng::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    cam = camObj->AddComponent<eng::Camera>();
    cam->fieldOfView = 55.0f;
    camObj->AddComponent<eng::CameraBrain>();
    engine().RunFrames(2);
  }

  /// The racer's drawn stickman from its feet to the top of its head, on the screen.
  std::pair<eng::Vec3, eng::Vec3> OnScreen(race::PersonManager* p) {
    float top = p->PlayerPosition().y;
    for (auto* s : p->GetComponentsInChildren<eng::Stickman>())
      for (auto* part : s->parts()) top = std::max(top, part->bounds().max().y);
    const eng::Vec3 feet = p->PlayerPosition();
    return {cam->WorldToScreenPoint(feet), cam->WorldToScreenPoint(eng::Vec3(feet.x, top, feet.z))};
  }

  eng::Camera* cam = nullptr;
};

TEST_F(StartShotTest, TheWholeLineUpIsInThePictureAndTheHumanReadsAfterEveryReset) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (race::PersonManager* p : course.racers) {
      auto [feet, head] = OnScreen(p);
      // Its board (about a racer's width to each side) fits too.
      EXPECT_GT(feet.x, 40.0f) << p->Name;
      EXPECT_LT(feet.x, 500.0f) << p->Name;
      EXPECT_GT(feet.y, 0.0f) << p->Name;
      EXPECT_LT(head.y, 960.0f) << p->Name;
      if (p == course.human) {
        EXPECT_GE(head.y - feet.y, 60.0f) << "the human is too small to read";
      }
    }
    // A race ends, the racers swap start places, and the next race is set up.
    race::GameEventManager::BroadcastResult(false);
    engine().RunFor(1.0);
    race::GameEventManager::Reset();
    engine().RunFor(1.2);
  }
}

TEST_F(StartShotTest, OnlyTheHumanCarriesTheYouTag) {
  for (race::PersonManager* p : course.racers) {
    eng::Transform* tag = p->PlayerCanvas->transform().Find("YouMarker");
    EXPECT_EQ(tag != nullptr, p == course.human) << p->Name;
  }
}
