// Scene queries and the debug wireframes.
#include "physics_test_util.h"

using namespace eng;

namespace {
// Places small colliders at known points and checks what overlap queries, raycasts and the debug
// wireframes report about them. Most queries run straight after a change, with no frame between,
// so they also check that moves, layer changes and switching off are seen at once. Frames are run
// where bodies must fall, objects are destroyed or mesh errors are to be logged. Spheres made by
// the first helper keep the default radius of 0.5, and the expected distances depend on it.
Collider* Sphere(const Vec3& p, const std::string& name, int layer, bool trigger) {
  auto* g = GameObject::Create(name);
  g->SetLayer(layer);
  g->transform().SetPosition(p);
  auto* s = g->AddComponent<SphereCollider>();
  s->SetIsTrigger(trigger);
  return s;
}
// Keeps the order of the query result, so comparing with a list of names checks the order as well.
std::vector<std::string> Names(const std::vector<Collider*>& v) {
  std::vector<std::string> out;
  for (auto* c : v) out.push_back(c->name());
  return out;
}
}  // namespace

TEST_F(PhysicsTest, OverlapSphereFiltersByMaskAndTriggers) {
  Sphere({1, 0, 0}, "A", 8, false);
  Sphere({-1, 0, 0}, "B", 9, true);
  // Its nearest point is 0.7 from the origin, inside the 1.0 query but outside the 0.3 one.
  Sphere({0, 1.2f, 0}, "C", 8, true);
  Sphere({10, 0, 0}, "Far", 8, false);
  // The top face is at y = -1, so it just touches the query sphere of radius 1; touching counts as
  // overlap.
  Rigidbody* rb = Box({0, -1.5f, 0}, "Body");  // a body's collider is found too
  rb->SetUseGravity(false);
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), (V{"A", "B", "C", "Body"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 8)), (V{"A", "C"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 8, QueryTriggerInteraction::Ignore)), (V{"A"}));
  // Changes the default for queries that name no trigger mode. An explicit Collide still finds the
  // triggers, as the query after next shows.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), (V{"A", "Body"}));
  // A mask of -1 has every bit set, so no layer is left out.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, -1, QueryTriggerInteraction::Collide)),
            (V{"A", "B", "C", "Body"}));
  // The nearest colliders, A and B, begin 0.5 from the origin.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.3f).empty());
}

TEST_F(PhysicsTest, OverlapSphereSeesChangesAtOnce) {
  Collider* a = Sphere({1, 0, 0}, "A", 8, false);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 8).size(), 1u);
  a->gameObject().SetLayer(9);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 8).empty());
  a->transform().SetPosition({5, 0, 0});
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
  a->SetEnabled(false);
  EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1.0f).empty());
  LogCapture log;
  // A negative radius finds nothing and is logged.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
  EXPECT_TRUE(log.Contains("bad radius"));
}

// The world only looks at colliders that moved or changed since the last sync: every way of
// moving one must reach it.
TEST_F(PhysicsTest, QueriesSeeEveryWayAColliderMoves) {
  auto* holder = GameObject::Create("Holder");
  auto* child = GameObject::Create("Child", &holder->transform());
  child->transform().SetLocalPosition({0, 0, 1});
  // A radius of 0.25 with neighbours 1 apart lets the 0.1 probes below touch one sphere at a time.
  child->AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* grandchild = GameObject::Create("Grandchild", &child->transform());
  grandchild->transform().SetLocalPosition({0, 0, 1});
  grandchild->AddComponent<SphereCollider>()->SetRadius(0.25f);
  Collider* recentred = Sphere({0, 0, -5}, "Recentred", 0, false);
  static_cast<SphereCollider*>(recentred)->SetRadius(0.25f);
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 1}, 0.1f)), (V{"Child"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 2}, 0.1f)), (V{"Grandchild"}));

  // Through the parent (twice before anyone looks), then turned: both children follow.
  holder->transform().SetPosition({10, 0, 0});
  holder->transform().SetPosition({20, 0, 0});
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 1}, 0.5f).empty());
  // Centred between the two at z = 1 and z = 2, the probe reaches both.
  EXPECT_EQ(Names(Physics::OverlapSphere({20, 0, 1.5f}, 0.6f)), (V{"Child", "Grandchild"}));
  // A quarter turn about y takes local +z to world +x, so the child lands at x = 21 and the
  // grandchild at x = 22.
  holder->transform().SetRotation(Euler(0, 90, 0));
  EXPECT_EQ(Names(Physics::OverlapSphere({22, 0, 0}, 0.1f)), (V{"Grandchild"}));
  world().Step(0.02f);  // a step syncs as well: nothing is left for the next query
  EXPECT_EQ(Names(Physics::OverlapSphere({21, 0, 0}, 0.1f)), (V{"Child"}));

  // A new centre without a move of the object.
  recentred->SetCenter({0, 0, 3});
  // The object stays at z = -5; its new centre is at -5 + 3 = -2.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, -2}, 0.1f)), (V{"Recentred"}));

  // Moved and then switched off or destroyed before anyone looked: gone, and safe.
  holder->transform().SetPosition({30, 0, 0});
  child->GetComponent<SphereCollider>()->SetEnabled(false);
  Destroy(grandchild);
  // Destroy does not act at once, so a frame has to run before the query.
  engine().RunFrames(1);
  EXPECT_TRUE(Physics::OverlapSphere({30, 0, 0}, 5.0f).empty());
  // Back on where the object is now.
  child->GetComponent<SphereCollider>()->SetEnabled(true);
  // The holder moved before the collider was switched off, so it must come back at x = 31 and not
  // at its old place.
  EXPECT_EQ(Names(Physics::OverlapSphere({30, 0, 0}, 5.0f)), (V{"Child"}));
}

TEST_F(PhysicsTest, RaycastHitsTheNearestMatchingCollider) {
  GameObject* ground = Ground();
  Sphere({0, 1, 0}, "Ball", 8, false);
  Sphere({0, 3, 0}, "Zone", 9, true);
  auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->name(), "Zone");
  // The ray meets the trigger's top at 3 + 0.5, which is 6.5 below its start. Triggers count by
  // default.
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
  // The direction has length 2 on purpose: the hit must still lie on the ball's surface, at y =
  // 1.5.
  hit = Physics::Raycast({0, 10, 0}, {0, -2, 0}, 100.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->name(), "Ball");
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  hit = Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, 1 << 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), ground);
  // Five units down from y = 10 ends at y = 5, above the highest top at 3.5.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5.0f));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}));
}

TEST_F(PhysicsTest, MeshCollidersMakeGroundAndHulls) {
  auto* g = GameObject::Create("Ramp");
  TriangleMeshCollider::Mesh mesh;
  mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Both triangles are wound so that the cross product of their edges points up, towards the
  // falling bead.
  mesh.indices = {0, 2, 1, 0, 3, 2};
  g->AddComponent<TriangleMeshCollider>()->SetMesh(mesh);
  auto* bead = GameObject::Create("Bead");
  bead->transform().SetPosition({0, 2, 0});
  std::vector<Vec3> corners;
  // Each of the three low bits of i picks the sign of one coordinate: i = 5 gives (0.3, -0.3,
  // 0.3). The eight points form a cube that rests with its centre 0.3 above the ground.
  for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? 0.3f : -0.3f, i & 2 ? 0.3f : -0.3f, i & 4 ? 0.3f : -0.3f});
  bead->AddComponent<ConvexHullCollider>()->SetPoints(corners);
  auto* rb = bead->AddComponent<Rigidbody>();
  engine().RunFor(2.0);
  EXPECT_NEAR(rb->transform().position().y, 0.3f, 0.05f);

  // A triangle mesh cannot move: on a body it is refused with an error.
  LogCapture log;
  auto* bad = GameObject::Create("Bad");
  bad->AddComponent<TriangleMeshCollider>()->SetMesh(mesh);
  bad->AddComponent<Rigidbody>();
  engine().RunFrames(1);
  EXPECT_TRUE(log.Contains("static only"));
  auto* broken = GameObject::Create("Broken");
  // One vertex but indices up to 2, so the mesh has to be refused.
  broken->AddComponent<TriangleMeshCollider>()->SetMesh({{{0, 0, 0}}, {0, 1, 2}});
  engine().RunFrames(1);
  EXPECT_TRUE(log.Contains("past its"));
}

TEST_F(PhysicsTest, DebugLinesCoverEveryKindOfCollider) {
  auto* g = GameObject::Create("Static");
  g->AddComponent<BoxCollider>();
  auto* t = GameObject::Create("Trigger");
  t->transform().SetPosition({5, 0, 0});
  t->AddComponent<BoxCollider>()->SetIsTrigger(true);
  Rigidbody* rb = Box({10, 0, 0});
  rb->SetUseGravity(false);
  std::vector<DebugLine> lines = Physics::DebugLines();
  int grey = 0, green = 0, yellow = 0;
  for (auto& l : lines) {
    // Sorts lines by colour band. A line that fits no band is not counted, so a changed colour
    // shows up as a wrong total.
    if (l.color.g > 0.85f && l.color.r < 0.5f) ++green;
    else if (l.color.r > 0.9f && l.color.b < 0.2f) ++yellow;
    else if (std::abs(l.color.r - 0.6f) < 0.01f) ++grey;
  }
  // A box is 12 edges.
  EXPECT_EQ(grey, 12);
  EXPECT_EQ(green, 12);
  EXPECT_EQ(yellow, 12);
  for (auto& l : lines)
    if (std::abs(l.color.r - 0.6f) < 0.01f) {
      // The static box spans -0.5 to 0.5 in x while the others stand at 5 and 10, so this ties
      // grey to the static one.
      EXPECT_LE(std::abs(l.from.x), 0.5001f);
    }
}
