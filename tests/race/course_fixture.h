// The shipped course (assets/race/course.json) built in a headless engine, with helpers to put a
// racer somewhere and let it walk.
#pragma once

#include "engine/physics/physics.h"
#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/course_builder.h"
#include "race/flow/zone.h"
#include "race/money/player_wallet.h"
#include "race/money/toll.h"
#include "race/money/tolls.h"
#include "race/money/zone_toll.h"
#include "race_test.h"

#include <cmath>

class CourseTest : public RaceTest {
 protected:
  CourseTest() {
    auto loaded = race::LoadCourse("race/course.json");
    EXPECT_TRUE(loaded.has_value());
    if (!loaded) return;
    assets = std::move(*loaded);
    course = race::BuildCourse(assets);
    engine().RunFrames(1);
  }

  race::StickmanController* Body(race::PersonManager* p) { return p->StickmanController.get(); }
  eng::Vec3 Pos(race::PersonManager* p) { return p->PlayerPosition(); }
  float Speed(race::PersonManager* p) {
    eng::Vec3 v = Body(p)->body()->velocity();
    return std::hypot(v.x, v.z);
  }
  /// Puts the racer's body at `at`, heading along +z, and makes it walk that way.
  void WalkFrom(race::PersonManager* p, eng::Vec3 at) {
    auto* c = Body(p);
    c->body()->SetPosition(at);
    c->body()->SetRotation(eng::Quat(1, 0, 0, 0));
    c->DesiredBearing = eng::Vec2(0, 1);
    c->Walk();
  }
  /// The zone's gate owned by `filterId`.
  race::ZoneToll* GateOf(int zone, int filterId) {
    for (auto& t : course.zones.at(static_cast<size_t>(zone))->Tolls->TollList)
      if (t->FilterId() == filterId) return t.get();
    return nullptr;
  }

  race::CourseAssets assets;
  race::BuiltCourse course;
};

/// Counts the trigger entries of the colliders of one racer on its object.
class EntryCounter : public eng::Behaviour {
  ENGINE_COMPONENT(EntryCounter)
 public:
  eng::ObjectRef<race::PersonManager> racer;
  int entries = 0;
  void OnTriggerEnter(eng::Collider& other) override {
    if (racer && other.transform().IsChildOf(racer->transform())) ++entries;
  }
};
