// A humanoid puppet: animations played from core data's records (triggers, bools, unset ones),
// random dances, and the switch between the animator and its ragdoll bodies.
#include "template/services/human_puppet.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/stickman.h"
#include "template/services/table_records.h"

#include "../template_test.h"

#include <map>
#include <set>

namespace {

using tpl::EnumAnimationHumanType;
using tpl::EnumAnimationParameterType;
using Type = EnumAnimationHumanType;
using Param = EnumAnimationParameterType;

// Puts a puppet on a small controller and swaps the loaded records for known ones, so the expected
// speeds, triggers and errors do not depend on the shipped data.
class HumanPuppetTest : public TemplateTest {
 protected:
  void SetUp() override {
    // Must come first: without it CoreData::Instance() is null, and the table below is reached
    // through it.
    Loaded();
    auto c = std::make_shared<eng::AnimatorController>("PuppetTest");
    c->AddState("Idle", std::make_shared<eng::AnimationClip>("Idle"));
    c->AddParameter("isWalking", eng::AnimatorParameterType::Bool);
    // Each trigger has the same name as the state it leads to, so one string serves for both
    // checks. Idle already exists as a state, so the loop adds just its trigger.
    for (const char* t : {"Idle", "Dance1", "Dance2", "Dance3", "Death"}) {
      if (!c->FindState(t)) c->AddState(t, std::make_shared<eng::AnimationClip>(t));
      c->AddTriggerTransition(t, t);
    }
    eng::GameObject* go = eng::GameObject::Create("Puppet");
    animator = go->AddComponent<eng::Animator>();
    animator->runtimeAnimatorController = c;
    puppet = go->AddComponent<tpl::HumanPuppet>();
    puppet->animator = animator;
    // Walk is a bool in these records; the others fire triggers at their own speeds.
    auto& table = tpl::CoreData::Instance()->allAnimationHumanInfos;
    // Rows are in the order of the enumeration and tests address them by position: row 4 is
    // Dance1, and cutting the table to 4 rows leaves no dance. Run stands for a record nobody has
    // set up.
    table = {Record(Type::None, Param::None, "", 1),        Record(Type::Idle, Param::Trigger, "Idle", 1),
             Record(Type::Walk, Param::Bool, "isWalking", 1.5f, true), Record(Type::Run, Param::None, "", 1),
             Record(Type::Dance1, Param::Trigger, "Dance1", 0.8f), Record(Type::Dance2, Param::Trigger, "Dance2", 1.2f),
             Record(Type::Dance3, Param::Trigger, "Dance3", 1),    Record(Type::Death, Param::Trigger, "Death", 1, true),
             Record(Type::Fail, Param::Trigger, "Fail", 1)};
  }
  // The record itself holds root motion before speed; here speed comes first so that root motion
  // can be left out.
  static tpl::InfoAnimationHuman Record(Type t, Param p, const char* name, float speed, bool rootMotion = false) {
    return {t, p, name, rootMotion, speed};
  }
  // Returns the live table by reference, so a test that edits or shortens it changes what the
  // puppet reads next.
  std::vector<tpl::InfoAnimationHuman>& Table() { return tpl::CoreData::Instance()->allAnimationHumanInfos; }
  // Bodies of a small ragdoll, kinematic and dynamic alike, above a floor.
  std::vector<eng::Rigidbody*> Bodies(int n) {
    std::vector<eng::Rigidbody*> out;
    for (int i = 0; i < n; ++i) {
      eng::GameObject* go = eng::GameObject::Create("Limb" + std::to_string(i), &puppet->transform());
      // Limbs of radius 0.2 stand one unit apart, so they do not touch and push each other.
      go->transform().SetPosition({static_cast<float>(i), 5, 0});
      go->AddComponent<eng::SphereCollider>()->SetRadius(0.2f);
      eng::Rigidbody* rb = go->AddComponent<eng::Rigidbody>();
      rb->SetMass(2.0f);
      // Even limbs start kinematic and odd ones dynamic, so switching the ragdoll either way has
      // to change at least one of them, and a switch that did nothing would fail.
      rb->SetIsKinematic(i % 2 == 0);
      out.push_back(rb);
      puppet->ragdollRigibodies.emplace_back(rb);
    }
    return out;
  }

  eng::Animator* animator = nullptr;
  tpl::HumanPuppet* puppet = nullptr;
};

TEST_F(HumanPuppetTest, GivenABoolRecordWhenPlayedWithoutAValueThenItLogsAndChangesNothing) {
  // No record has the speed 0.7, so reading it back later proves that the refused call did not
  // write the speed.
  animator->speed = 0.7f;
  eng::LogCapture log;
  puppet->PlayAnimation(Type::Walk);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "This animation need a boolean parameter"), 1);
  EXPECT_FALSE(animator->GetBool("isWalking"));
  EXPECT_EQ(animator->speed, 0.7f);
  EXPECT_FALSE(animator->applyRootMotion);

  // With a value the same record plays: the bool follows the argument, and the record's speed of
  // 1.5 and its root motion reach the animator.
  puppet->PlayAnimation(Type::Walk, true);
  EXPECT_TRUE(animator->GetBool("isWalking"));
  EXPECT_EQ(animator->speed, 1.5f);
  EXPECT_TRUE(animator->applyRootMotion);
  puppet->PlayAnimation(Type::Walk, false);
  EXPECT_FALSE(animator->GetBool("isWalking"));
  // Counts over the whole test: the one error is from the call without a value, and the two with a
  // value added none.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

// A row with an error expects nothing to change, so its trigger, speed and root motion are not
// read; a row without one needs all three.
struct PlayCase {
  const char* name;
  Type type;
  bool withValue;
  const char* error;  // nullptr: plays
  const char* trigger;
  float speed;
  bool rootMotion;
};

class HumanPuppetPlayTest : public HumanPuppetTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(HumanPuppetPlayTest, EachRecordKindPlaysOrLogs) {
  const PlayCase& c = GetParam();
  animator->speed = 0.7f;
  eng::LogCapture log;
  // Two overloads are covered, with and without a bool. A trigger record accepts the value and
  // fires all the same, as the Death row shows.
  if (c.withValue) puppet->PlayAnimation(c.type, true);
  else puppet->PlayAnimation(c.type);
  if (c.error) {
    EXPECT_EQ(log.Count(eng::LogLevel::Error, c.error), 1);
    EXPECT_EQ(animator->speed, 0.7f) << "nothing changes";
    for (const char* t : {"Idle", "Dance1", "Dance2", "Dance3", "Death"}) EXPECT_FALSE(animator->IsTriggerSet(t));
    return;
  }
  EXPECT_TRUE(log.lines().empty());
  // Has to be read before a frame runs, because the animator uses up the trigger when it takes the
  // transition; after the frame the state is what tells.
  EXPECT_TRUE(animator->IsTriggerSet(c.trigger));
  EXPECT_EQ(animator->speed, c.speed);
  EXPECT_EQ(animator->applyRootMotion, c.rootMotion);
  engine_->RunFrames(1);
  EXPECT_TRUE(animator->IsInState(c.trigger)) << "the trigger took the animator there";
}

INSTANTIATE_TEST_SUITE_P(
    Records, HumanPuppetPlayTest,
    ::testing::Values(PlayCase{"Trigger", Type::Dance2, false, nullptr, "Dance2", 1.2f, false},
                      PlayCase{"TriggerWithAValue", Type::Death, true, nullptr, "Death", 1.0f, true},
                      PlayCase{"None", Type::None, false, "You need to setup animation Parameter in coreData", nullptr, 0, false},
                      PlayCase{"UnsetRecord", Type::Run, true, "You need to setup animation Parameter in coreData", nullptr, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HumanPuppetTest, AParameterTypeOutsideTheEnumerationAndATypeOutsideTheTableLogAnError) {
  // Row 4 is Dance1. Its parameter type becomes a number that matches no enumerator, which must
  // end in an error and not in a fired trigger.
  Table()[4].ParameterType = static_cast<Param>(7);
  eng::LogCapture log;
  puppet->PlayAnimation(Type::Dance1);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "out of range"), 1);
  // Leaves None, Idle and Walk, so the row for Fail lies beyond the end of the table and the
  // lookup has to notice it.
  Table().resize(3);
  puppet->PlayAnimation(Type::Fail);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "outside"), 1);
  for (const char* t : {"Dance1", "Death"}) EXPECT_FALSE(animator->IsTriggerSet(t));
}

TEST_F(HumanPuppetTest, TheRandomDanceOnlyEverPicksDanceRecordsAndEachOfThem) {
  std::map<Type, int> picked;
  // With three equally likely dances, 300 draws give about 100 each, with a spread of about 8. The
  // bound of 60 is nearly five spreads lower, so chance will hardly ever fail the test.
  for (int i = 0; i < 300; ++i) {
    const tpl::InfoAnimationHuman* r = tpl::InfoAnimationHuman::GetRandomDanceAnimation();
    ASSERT_NE(r, nullptr);
    ++picked[r->AnimationType];
  }
  ASSERT_EQ(picked.size(), 3u);
  for (Type t : {Type::Dance1, Type::Dance2, Type::Dance3}) EXPECT_GT(picked[t], 60) << tpl::EnumName(t);

  // Only a trigger is fired: a bool dance does nothing, and so does a table without dances.
  for (auto& r : Table())
    if (r.AnimationType == Type::Dance1 || r.AnimationType == Type::Dance2) r.ParameterType = Param::Bool;
  eng::LogCapture log;
  std::set<std::string> fired;
  // One dance in three can still fire. The chance that 40 draws all miss it is (2/3)^40, about one
  // in ten million.
  for (int i = 0; i < 40; ++i) {
    puppet->PlayAnimationRandomDance();
    for (const char* t : {"Dance1", "Dance2", "Dance3"})
      if (animator->IsTriggerSet(t)) fired.insert(t);
    // No frame runs in this loop, so nothing uses up a fired trigger; without the reset it would
    // be counted again in the next round.
    for (const char* t : {"Dance1", "Dance2", "Dance3"}) animator->ResetTrigger(t);
  }
  EXPECT_EQ(fired, std::set<std::string>{"Dance3"});
  EXPECT_TRUE(log.lines().empty());
  // Keeps None, Idle, Walk and Run. With no dance to pick the lookup returns null, and the puppet
  // must accept that silently.
  Table().resize(4);
  EXPECT_EQ(tpl::InfoAnimationHuman::GetRandomDanceAnimation(), nullptr);
  puppet->PlayAnimationRandomDance();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HumanPuppetTest, TheRagdollTakesTheBodiesFromTheAnimatorAndGivesThemBack) {
  std::vector<eng::Rigidbody*> bodies = Bodies(3);
  puppet->EnableRagdoll();
  EXPECT_FALSE(animator->enabled());
  for (auto* rb : bodies) EXPECT_FALSE(rb->isKinematic());
  // The bodies must be dynamic by now, since an impulse does not move a kinematic one. The change
  // of speed is impulse over mass: 6 / 2 = 3 along z.
  puppet->addForceToRagdoll({0, 0, 1}, 6.0f);
  for (auto* rb : bodies) EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-4f) << "an impulse of 6 on 2 kg";

  // The bodies go kinematic whatever the argument is; it decides just whether the animator is
  // switched on again, which the second call shows.
  puppet->DisableRagdoll(false);
  for (auto* rb : bodies) EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(animator->enabled()) << "left off when not asked";
  puppet->DisableRagdoll(true);
  EXPECT_TRUE(animator->enabled());
}

TEST_F(HumanPuppetTest, WithoutBodiesTheRagdollSwitchesLeaveTheAnimatorAsItIs) {
  // The two switches are not symmetrical: enabling turns the animator off even with an empty list,
  // while disabling leaves it alone when there are no bodies.
  puppet->EnableRagdoll();
  EXPECT_FALSE(animator->enabled());
  puppet->DisableRagdoll(true);
  EXPECT_FALSE(animator->enabled()) << "nothing to give back without bodies";
}

TEST_F(HumanPuppetTest, AMissingRagdollEntryLogsTheWarningAndTheOthersStillSwitch) {
  std::vector<eng::Rigidbody*> bodies = Bodies(3);
  // The frame that follows lets the destruction take place, which leaves an empty entry in the
  // puppet's list. From here on bodies[1] points to a dead object and must not be used.
  eng::Destroy(&bodies[1]->gameObject());
  engine_->RunFrames(1);
  eng::LogCapture log;
  puppet->EnableRagdoll();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "There is an index of ragdollRigidbodies array empty"), 1);
  EXPECT_FALSE(bodies[0]->isKinematic());
  EXPECT_FALSE(bodies[2]->isKinematic());
  // Also walks over the empty entry, but without a warning: the count of 2 below is one from
  // enabling and one from disabling.
  puppet->addForceToRagdoll({1, 0, 0}, 1.0f);
  puppet->DisableRagdoll(true);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "There is an index of ragdollRigidbodies array empty"), 2);
  EXPECT_TRUE(bodies[0]->isKinematic());
  EXPECT_TRUE(bodies[2]->isKinematic());
}

TEST_F(HumanPuppetTest, WhenCreatedWithItsBodiesTheyGoKinematic) {
  // Created inactive so that the list of bodies can be filled before the puppet wakes; activating
  // the model is what turns them kinematic.
  eng::GameObject* model = eng::GameObject::CreateInactive("Model");
  auto* rb = eng::GameObject::Create("Limb", &model->transform())->AddComponent<eng::Rigidbody>();
  auto* p = model->AddComponent<tpl::HumanPuppet>();
  p->ragdollRigibodies.emplace_back(rb);
  EXPECT_FALSE(rb->isKinematic());
  model->SetActive(true);
  EXPECT_TRUE(rb->isKinematic());
}

// The shipped records drive the stickman's own controller, every type of them.
class ShippedRecordsTest : public TemplateTest {};

TEST_F(ShippedRecordsTest, APuppetOnAStickmanPlaysEveryTypeOfTheShippedTable) {
  // Loads the shipped table and, unlike the fixture above, leaves it as it is.
  Loaded();
  eng::GameObject* go = eng::GameObject::Create("Stick");
  auto* stick = go->AddComponent<eng::Stickman>();
  auto* p = go->AddComponent<tpl::HumanPuppet>();
  p->animator = stick->animator();
  eng::LogCapture log;
  // Idle last: the stickman starts in it, and a trigger into the state playing waits.
  for (Type type : {Type::Walk, Type::Run, Type::Dance1, Type::Dance2, Type::Dance3, Type::Death, Type::Fail, Type::Idle}) {
    // Called without a value even for Walk, so a shipped record of the bool kind would log an
    // error and fail the count at the end. Each state of the controller must bear the name of its
    // type.
    p->PlayAnimation(type);
    engine_->RunFrames(2);
    EXPECT_TRUE(stick->animator()->IsInState(tpl::EnumName(type))) << tpl::EnumName(type);
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
}

TEST_F(ShippedRecordsTest, WithoutCoreDataTheShippedRecordsAreRead) {
  // Guards the premise: Loaded() is not called here, so there is no core data and the lookup has
  // to fall back on the shipped records.
  ASSERT_EQ(tpl::CoreData::Instance(), nullptr);
  const tpl::InfoAnimationHuman* r = tpl::InfoAnimationHuman::GetInfoAnimationHuman(Type::Dance3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->AnimationType, Type::Dance3);
  EXPECT_EQ(r->ParameterType, Param::Trigger);
  EXPECT_EQ(r->ParameterName, "Dance3");
}

}  // namespace
