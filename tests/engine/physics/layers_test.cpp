// Layers: names, masks, the matrix from data, and a toll gate that opens for its owner only.
#include "physics_test_util.h"

#include <nlohmann/json.hpp>

using namespace eng;

TEST_F(PhysicsTest, LayerNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  Physics::SetLayerName(8, "Solid");
  Physics::SetLayerName(9, "Filter0");
  EXPECT_EQ(LayerMask::NameToLayer("Solid"), 8);
  EXPECT_EQ(LayerMask::LayerToName(9), "Filter0");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::GetMask({"Solid", "Filter0"}), (1 << 8) | (1 << 9));
  LogCapture log;
  EXPECT_EQ(LayerMask::GetMask({"Solid", "Missing"}), 1 << 8);
  EXPECT_TRUE(log.Contains("Missing"));
  EXPECT_TRUE(LayerMask(1 << 31).Contains(31));
  EXPECT_FALSE(LayerMask(1 << 3).Contains(4));
}

TEST_F(PhysicsTest, LayerSettingsFromData) {
  auto data = nlohmann::json::parse(R"({
    "names": { "8": "Solid", "9": "Filter0", "10": "Filter1", "11": "Blocker0" },
    "ignore": [ ["Filter0", "Filter0"], ["Filter1", "Filter1"], [9, 10] ],
    "collide": [ ["Filter0", "Filter1"] ]
  })");
  EXPECT_TRUE(Physics::LoadLayerSettings(data));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 10));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 10));  // "collide" comes after "ignore"
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_EQ(Physics::GetLayerCollisionMask(9) & (1 << 9), 0);

  auto none = nlohmann::json::parse(R"({ "collideByDefault": false, "collide": [["Solid", "Default"]] })");
  EXPECT_TRUE(Physics::LoadLayerSettings(none));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 0));
  EXPECT_EQ(Physics::GetLayerCollisionMask(8), 1 << 0);
}

TEST_F(PhysicsTest, BadLayerSettingsAreLoggedAndSkipped) {
  LogCapture log;
  auto data = nlohmann::json::parse(R"({
    "names": { "8": "Solid", "x": "Bad", "40": "Far" },
    "ignore": [ ["Solid", "Unknown"], [1], "Solid", ["Solid", "Solid"] ]
  })");
  EXPECT_FALSE(Physics::LoadLayerSettings(data));
  EXPECT_EQ(LayerMask::NameToLayer("Solid"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Far"), -1);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));  // the good pair still applies
  EXPECT_GE(log.Count(LogLevel::Error, "[Physics]"), 4);
  EXPECT_FALSE(Physics::LoadLayerSettings(nlohmann::json::array()));
}

// The toll gate of the race: a blocking volume on "Solid" stops every racer; once paid it moves
// to its owner's filter layer, which does not collide with that racer's own layer.
TEST_F(PhysicsTest, GateBlocksEveryoneThenLetsOnlyItsOwnerThrough) {
  ASSERT_TRUE(Physics::LoadLayerSettings(nlohmann::json::parse(R"({
    "names": { "8": "Solid", "9": "Filter0", "10": "Filter1" },
    "ignore": [ ["Filter0", "Filter0"], ["Filter1", "Filter1"] ]
  })")));
  const int solid = LayerMask::NameToLayer("Solid");
  const int filter0 = LayerMask::NameToLayer("Filter0");
  const int filter1 = LayerMask::NameToLayer("Filter1");
  Ground();
  auto* gate = GameObject::Create("Gate");
  gate->SetLayer(solid);
  gate->transform().SetPosition({0, 1, 5});
  gate->AddComponent<BoxCollider>()->SetSize({20, 2, 0.5f});

  struct Walker : Behaviour {
    ENGINE_COMPONENT(Walker)
   public:
    void FixedUpdate() override {
      auto* rb = GetComponent<Rigidbody>();
      Vec3 v = rb->velocity();
      rb->AddForce(Vec3(-v.x, 0, -v.z) + Vec3(0, 0, 4), ForceMode::VelocityChange);
    }
  };
  Rigidbody* owner = Racer({-3, 0.01f, 0}, filter0, "Owner");
  Rigidbody* other = Racer({3, 0.01f, 0}, filter1, "Other");
  owner->gameObject().AddComponent<Walker>();
  other->gameObject().AddComponent<Walker>();

  engine().RunFor(3.0);
  // Both pressed against the closed gate (its near face at z = 4.75, capsule radius 0.4).
  EXPECT_NEAR(owner->transform().position().z, 4.35f, 0.05f);
  EXPECT_NEAR(other->transform().position().z, 4.35f, 0.05f);

  gate->SetLayer(filter0);  // paid: the gate now blocks everyone but the owner
  engine().RunFor(2.0);
  EXPECT_GT(owner->transform().position().z, 10.0f);
  EXPECT_NEAR(other->transform().position().z, 4.35f, 0.05f);

  // A reset puts it back on "Solid": it blocks the owner again from the start line.
  gate->SetLayer(solid);
  owner->transform().SetPosition({-3, 0.01f, 0});
  engine().RunFor(3.0);
  EXPECT_NEAR(owner->transform().position().z, 4.35f, 0.05f);
}

TEST_F(PhysicsTest, ChildCollidersOfABodyKeepTheirOwnLayers) {
  // A racer's blocker collider sits on a child object on its own layer: a wall on that layer
  // stops the racer, though its body layer passes through the wall.
  Physics::SetLayerName(12, "Blocker0");
  Physics::SetLayerName(13, "Body");
  Physics::IgnoreLayerCollision(12, 0);
  Physics::IgnoreLayerCollision(13, 12);
  Physics::IgnoreLayerCollision(13, 0);
  Rigidbody* racer = Racer({0, 1, 0}, 13, "Racer");
  racer->SetUseGravity(false);
  auto* blocker = GameObject::Create("Blocker", &racer->transform());
  blocker->SetLayer(12);
  blocker->AddComponent<SphereCollider>()->SetRadius(0.3f);
  auto* wall = GameObject::Create("Wall");
  wall->SetLayer(12);
  wall->transform().SetPosition({0, 1, 5});
  wall->AddComponent<BoxCollider>()->SetSize({10, 4, 0.5f});
  auto* other = GameObject::Create("OtherWall");  // on Default: the racer passes it
  other->transform().SetPosition({0, 1, 2});
  other->AddComponent<BoxCollider>()->SetSize({10, 4, 0.5f});
  engine().RunFrames(1);
  racer->SetVelocity({0, 0, 3});
  engine().RunFor(3.0);
  EXPECT_NEAR(racer->transform().position().z, 4.75f - 0.3f, 0.05f);
}

TEST_F(PhysicsTest, LayerOutOfRangeIsLoggedAndTreatedAsDefault) {
  LogCapture log;
  Rigidbody* rb = Box({0, 2, 0});
  rb->gameObject().SetLayer(77);
  Ground();
  engine().RunFor(1.5);
  EXPECT_TRUE(log.Contains("outside 0..31"));
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
}
