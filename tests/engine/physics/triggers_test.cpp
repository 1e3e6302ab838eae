// Trigger volumes: enter, stay and exit once per pair, both sides told, disabled colliders.
#include "physics_test_util.h"

using namespace eng;

namespace {
// A trigger box of size 2 around `p` with a log on it.
ContactLog* Volume(const Vec3& p, const std::string& name = "Volume") {
  auto* g = GameObject::Create(name);
  g->transform().SetPosition(p);
  auto* box = g->AddComponent<BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetIsTrigger(true);
  return g->AddComponent<ContactLog>();
}
}  // namespace

class Walk : public Behaviour {
  ENGINE_COMPONENT(Walk)
 public:
  Vec3 wanted{0.0f};
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    Vec3 v = rb->velocity();
    rb->AddForce(Vec3(-v.x, 0, -v.z) + wanted, ForceMode::VelocityChange);
  }
};

TEST_F(PhysicsTest, WalkingThroughAVolumeEntersAndExitsOnce) {
  Ground();
  ContactLog* volume = Volume({0, 1, 5});
  Rigidbody* racer = Racer({0, 0.01f, 0});
  auto* racerLog = racer->gameObject().AddComponent<ContactLog>();
  racer->gameObject().AddComponent<Walk>()->wanted = Vec3(0, 0, 5);
  engine().RunFor(3.0);  // 15 units: through and well past the volume
  EXPECT_EQ(volume->Count("TriggerEnter:Racer"), 1);
  EXPECT_EQ(volume->Count("TriggerExit:Racer"), 1);
  EXPECT_EQ(racerLog->Count("TriggerEnter:Volume"), 1);
  EXPECT_EQ(racerLog->Count("TriggerExit:Volume"), 1);
  // Inside for about (2 + capsule 0.8) / 5 s: some 28 steps of stay.
  int stays = volume->Count("TriggerStay:Racer");
  EXPECT_GT(stays, 24);
  EXPECT_LT(stays, 32);
  // Enter, then stays, then exit, in that order.
  ASSERT_FALSE(volume->events.empty());
  EXPECT_EQ(volume->events.front(), "TriggerEnter:Racer");
  EXPECT_EQ(volume->events.back(), "TriggerExit:Racer");
  // A trigger never blocks.
  EXPECT_GT(racer->transform().position().z, 14.0f);
}

// Stays are told only to pairs someone listens to; a listener that comes or goes while the
// pair touches is heard from the next step on.
TEST_F(PhysicsTest, AStayListenerAddedOrRemovedDuringAnOverlapIsHeardAtOnce) {
  auto* g = GameObject::Create("Volume");
  auto* box = g->AddComponent<BoxCollider>();
  box->SetSize({4, 4, 4});
  box->SetIsTrigger(true);
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  engine().RunFrames(3);
  // On the body's own object first, then on the volume.
  auto* bodyLog = body->gameObject().AddComponent<ContactLog>();
  engine().RunFrames(3);
  EXPECT_EQ(bodyLog->Count("TriggerStay:Volume"), 3);
  auto* volumeLog = g->AddComponent<ContactLog>();
  engine().RunFrames(2);
  EXPECT_EQ(volumeLog->Count("TriggerStay:Body"), 2);
  EXPECT_EQ(bodyLog->Count("TriggerStay:Volume"), 5);
  Destroy(bodyLog);
  engine().RunFrames(2);
  EXPECT_EQ(volumeLog->Count("TriggerStay:Body"), 4);
  EXPECT_EQ(volumeLog->CountPrefix("TriggerEnter"), 0);  // the pair began before anyone listened
}

TEST_F(PhysicsTest, StaticTriggerIgnoresStaticColliders) {
  Ground();
  ContactLog* volume = Volume({0, 0, 0});  // half in the ground, no body anywhere
  engine().RunFrames(10);
  EXPECT_TRUE(volume->events.empty());
}

TEST_F(PhysicsTest, DisabledTriggerIsSilentAndEntersAgainWhenEnabled) {
  ContactLog* volume = Volume({0, 0, 0});
  auto* trigger = volume->GetComponent<BoxCollider>();
  trigger->SetEnabled(false);
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  engine().RunFrames(10);
  EXPECT_TRUE(volume->events.empty());

  trigger->SetEnabled(true);
  engine().RunFrames(3);
  EXPECT_EQ(volume->Count("TriggerEnter:Body"), 1);
  EXPECT_EQ(volume->Count("TriggerStay:Body"), 2);

  // Disabled while inside: the pair ends without an exit, as in the engines the game came from.
  trigger->SetEnabled(false);
  engine().RunFrames(3);
  EXPECT_EQ(volume->Count("TriggerExit:Body"), 0);
  EXPECT_EQ(volume->Count("TriggerStay:Body"), 2);

  // Deactivating the object works the same; re-activating inside enters anew.
  volume->gameObject().SetActive(false);
  trigger->SetEnabled(true);
  engine().RunFrames(2);
  EXPECT_EQ(volume->Count("TriggerEnter:Body"), 1);
  volume->gameObject().SetActive(true);
  engine().RunFrames(1);
  EXPECT_EQ(volume->Count("TriggerEnter:Body"), 2);

  // Disabling the body's collider: no further events.
  size_t n = volume->events.size();
  body->GetComponent<BoxCollider>()->SetEnabled(false);
  engine().RunFrames(3);
  EXPECT_EQ(volume->events.size(), n);
}

TEST_F(PhysicsTest, DestroyingAColliderInsideAVolumeIsSafe) {
  ContactLog* volume = Volume({0, 0, 0});
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  engine().RunFrames(2);
  ASSERT_EQ(volume->Count("TriggerEnter:Body"), 1);
  Destroy(&body->gameObject());
  engine().RunFrames(3);
  EXPECT_EQ(volume->Count("TriggerExit:Body"), 0);
  int stays = volume->Count("TriggerStay:Body");
  engine().RunFrames(3);
  EXPECT_EQ(volume->Count("TriggerStay:Body"), stays);
}

// Collects a pickup on entry by turning its volumes off from inside the callback.
class Pickup : public Behaviour {
  ENGINE_COMPONENT(Pickup)
 public:
  int collected = 0;
  void OnTriggerEnter(Collider&) override {
    ++collected;
    for (auto* c : GetComponents<Collider>()) c->SetEnabled(false);
  }
};

TEST_F(PhysicsTest, PickupTriggerRadiusChangesAtRunTime) {
  auto* g = GameObject::Create("Pickup");
  g->transform().SetPosition({3, 0, 0});
  auto* sphere = g->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(0.5f);
  auto* pickup = g->AddComponent<Pickup>();
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  engine().RunFrames(5);
  EXPECT_EQ(pickup->collected, 0);
  sphere->SetRadius(4.0f);
  engine().RunFrames(1);
  EXPECT_EQ(pickup->collected, 1);
  engine().RunFrames(5);
  EXPECT_EQ(pickup->collected, 1);
}

TEST_F(PhysicsTest, PickupTriggerGrowsWithItsScale) {
  auto* g = GameObject::Create("Pickup");
  g->transform().SetPosition({3, 0, 0});
  g->transform().SetLocalScale(Vec3(0.0f));
  auto* sphere = g->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(1.0f);
  auto* pickup = g->AddComponent<Pickup>();
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  engine().RunFrames(3);
  EXPECT_EQ(pickup->collected, 0);
  g->transform().SetLocalScale(Vec3(4.0f));
  engine().RunFrames(1);
  EXPECT_EQ(pickup->collected, 1);
}

// A collider given a new parent joins the body now above it, or leaves the one it left, at the
// next step: a trigger rides along or stays put, a solid one joins the body's shape or leaves it.
TEST_F(PhysicsTest, ACollidersNewParentDecidesWhichBodyItBelongsTo) {
  for (bool trigger : {true, false}) {
    Rigidbody* body = Box({0, 0, 0}, "Body");
    body->SetUseGravity(false);
    auto* g = GameObject::Create("Part");
    g->transform().SetPosition({3, 0, 0});
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(trigger);
    engine().RunFrames(2);
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
    g->transform().SetParent(&body->transform(), true);
    engine().RunFrames(1);
    EXPECT_EQ(sphere->attachedRigidbody(), body) << (trigger ? "trigger" : "solid");
    body->SetVelocity({0, 0, 6});
    engine().RunFor(0.5);
    EXPECT_GT(g->transform().position().z, 2.0f) << "moves with its body";
    g->transform().SetParent(nullptr, true);
    engine().RunFrames(1);
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr) << (trigger ? "trigger" : "solid");
    const float z = g->transform().position().z;
    engine().RunFor(0.5);
    EXPECT_EQ(g->transform().position().z, z) << "stays where it was left";
    Destroy(g);
    Destroy(&body->gameObject());
    engine().RunFrames(1);
  }
}

TEST_F(PhysicsTest, TriggerOnAChildOfABodyMovesWithItAndTellsTheBody) {
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  auto* bodyLog = body->gameObject().AddComponent<ContactLog>();
  auto* child = GameObject::Create("Sensor", &body->transform());
  child->transform().SetLocalPosition({0, 0, 0});
  auto* sensor = child->AddComponent<SphereCollider>();
  sensor->SetIsTrigger(true);
  sensor->SetRadius(1.2f);
  auto* sensorLog = child->AddComponent<ContactLog>();
  // A static box ahead; the body flies past beside it, the sensor brushes it.
  auto* wall = GameObject::Create("Wall");
  wall->transform().SetPosition({1.5f, 0, 5});
  wall->AddComponent<BoxCollider>();
  engine().RunFrames(1);
  body->SetVelocity({0, 0, 5});
  engine().RunFor(2.0);
  EXPECT_EQ(sensor->attachedRigidbody(), body);
  EXPECT_EQ(sensorLog->Count("TriggerEnter:Wall"), 1);
  EXPECT_EQ(sensorLog->Count("TriggerExit:Wall"), 1);
  // The body hears its child's trigger too, and never its own sensor.
  EXPECT_EQ(bodyLog->Count("TriggerEnter:Wall"), 1);
  EXPECT_EQ(bodyLog->CountPrefix("TriggerEnter:Sensor"), 0);
  EXPECT_EQ(bodyLog->CountPrefix("Collision"), 0);
}

TEST_F(PhysicsTest, TwoBodiesEnteringInOneStepAreToldInCreationOrder) {
  ContactLog* volume = Volume({0, 0, 0});
  Rigidbody* first = Box({0, 0, 5}, "First");
  Rigidbody* second = Box({0.5f, 0, 5}, "Second");
  for (auto* rb : {first, second}) rb->SetUseGravity(false);
  engine().RunFrames(1);
  // Teleport both in at once, the second first.
  second->transform().SetPosition({0.5f, 0, 0});
  first->transform().SetPosition({-0.5f, 0, 0});
  engine().RunFrames(1);
  ASSERT_GE(volume->events.size(), 2u);
  // The volume was made before both, so the pair order is by the bodies' colliders.
  EXPECT_EQ(volume->events[0], "TriggerEnter:First");
  EXPECT_EQ(volume->events[1], "TriggerEnter:Second");
}

TEST_F(PhysicsTest, AnExceptionInACallbackIsLoggedAndTheOthersStillRun) {
  class Thrower : public Behaviour {
    ENGINE_COMPONENT(Thrower)
   public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("bad pickup"); }
  };
  ContactLog* volume = Volume({0, 0, 0});
  volume->gameObject().AddComponent<Thrower>();
  auto* late = volume->gameObject().AddComponent<ContactLog>();
  Rigidbody* body = Box({0, 0, 0}, "Body");
  body->SetUseGravity(false);
  LogCapture capture;
  engine().RunFrames(1);
  EXPECT_TRUE(capture.Contains("bad pickup"));
  EXPECT_EQ(late->Count("TriggerEnter:Body"), 1);
}
