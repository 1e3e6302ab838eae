// 2D triggers on the x/y plane.
#include "physics_test_util.h"

using namespace eng;

// Moves a circle through a box trigger and checks that both sides hear one enter and one exit,
// then places shapes at fixed points and asks for their overlap directly. The first test needs a
// frame after each move, because the callbacks arrive while frames run. The second calls Overlaps
// straight after moving the circle, with no frame between.
TEST_F(PhysicsTest, TwoDimensionalTriggerEntersAndExitsOnce) {
  auto* zone = GameObject::Create("Zone");
  auto* box = zone->AddComponent<BoxCollider2D>();
  box->SetSize({2, 2});
  box->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  auto* mover = GameObject::Create("Mover");
  mover->transform().SetPosition({-3, 0, 5});  // z does not matter in 2D
  mover->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto* moverLog = mover->AddComponent<ContactLog>();
  for (int i = 0; i < 60; ++i) {
    mover->transform().Translate({0.1f, 0, 0}, Space::World);
    engine().RunFrames(1);
  }
  EXPECT_EQ(zoneLog->Count("TriggerEnter2D:Mover"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerExit2D:Mover"), 1);
  EXPECT_EQ(moverLog->Count("TriggerEnter2D:Zone"), 1);
  EXPECT_EQ(moverLog->Count("TriggerExit2D:Zone"), 1);
  // Two solid 2D shapes report nothing.
  box->SetIsTrigger(false);
  mover->transform().SetPosition({0, 0, 0});
  engine().RunFrames(2);
  EXPECT_EQ(zoneLog->Count("TriggerEnter2D:Mover"), 1);
}

TEST_F(PhysicsTest, TwoDimensionalShapesOverlapAsExpected) {
  struct Case {
    Vec3 at;
    bool overlaps;
  };
  auto* a = GameObject::Create("Box")->AddComponent<BoxCollider2D>();
  a->SetSize({2, 2});
  auto* c = GameObject::Create("Circle")->AddComponent<CircleCollider2D>();
  c->SetRadius(0.5f);
  // The box corner is at (1, 1). A circle at (1.3, 1.3) is 0.42 away, inside its 0.5 radius; at
  // (1.4, 1.4) it is 0.57 away.
  const Case cases[] = {{{1.4f, 0, 0}, true}, {{1.6f, 0, 0}, false}, {{1.3f, 1.3f, 0}, true}, {{1.4f, 1.4f, 0}, false}};
  for (const Case& k : cases) {
    c->transform().SetPosition(k.at);
    EXPECT_EQ(a->Overlaps(*c), k.overlaps) << k.at.x << "," << k.at.y;
  }
}
