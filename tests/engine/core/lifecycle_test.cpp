/*
 * Pins down when the engine calls component callbacks and what becomes of objects that are
 * switched off, copied, looked up or destroyed. Recorder components append "tag:callback" to a
 * list that the fixture publishes through a global pointer, and tests compare the whole list after
 * running frames. Clearing that list between steps limits a comparison to the step just taken.
 * Destroy is queued until the frame's end, so its effects are checked after another frame, whereas
 * DestroyImmediate acts at once.
 */
#include "test_engine.h"

#include <functional>
#include <utility>
#include <string>
#include <vector>

using namespace eng;

namespace {
// Components have no link to the fixture, so they find the running test's list through this
// pointer. Null means callbacks are not recorded.
std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
  // Part of every recorded entry. It is read at each call, so a tag set after AddComponent shows
  // in all later entries.
  std::string tag;
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override {
    Rec("OnDestroy");
    if (onDestroy) onDestroy();
  }
  // Runs after the entry is recorded, while the object's tree is still being taken down, so a test
  // can look at the scene from inside the destruction.
  std::function<void()> onDestroy;

 private:
  void Rec(const char* what) {
    if (gCalls) gCalls->push_back(tag + ":" + what);
  }
};

// Counts before it throws, so the counter shows how often Update was entered even though no call
// returns normally.
class Thrower : public Behaviour {
  ENGINE_COMPONENT(Thrower)
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    throw std::runtime_error("boom in update");
  }
};

// Carries one reference meant for an object inside the copied tree and one for an object outside
// it, since Instantiate treats the two differently.
class Holder : public Behaviour {
  ENGINE_COMPONENT(Holder)
 public:
  ObjectRef<Transform> child;
  ObjectRef<GameObject> outside;
  int value = 0;
};
}  // namespace

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override { gCalls = &calls; }
  // Cleared before `calls` is destroyed, so a callback that arrives later finds null and does not
  // write to a dead list.
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CallbacksRunInEngineOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  // On an active object both callbacks run inside AddComponent; Start waits for the first frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  calls.clear();
  // 1/60 s frames with a 0.02 s step: the first frame has no fixed step, the second has one.
  engine().RunFrames(2);
  // After one frame 0.0167 s has gathered, short of a 0.02 s step; after two, 0.0333 s holds
  // exactly one. Fixed steps come ahead of Update within a frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate", "r:FixedUpdate", "r:Update",
                                             "r:LateUpdate"}));
  calls.clear();
  Destroy(go);
  EXPECT_TRUE(calls.empty()) << "destroy is deferred to the end of the frame";
  engine().RunFrames(1);
  // The destroying frame still runs its normal updates first, so only the last two entries are
  // compared.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "r:OnDisable");
  EXPECT_EQ(calls.back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  GameObject* go = GameObject::CreateInactive("a");
  auto* r = go->AddComponent<Recorder>();
  // Set while the object sleeps, so Awake already sees the configured value.
  r->tag = "configured";
  engine().RunFrames(2);
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"configured:Awake", "configured:OnEnable"}));
  calls.clear();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"configured:OnDisable", "configured:OnEnable"})) << "Awake runs once";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndDestroyTakesTheSubtree) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  child->AddComponent<Recorder>("child");
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched; only its effective state follows the parent. That is what
  // lets it come back when the parent does.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"child:OnDisable"}));
  ObjectRef<GameObject> ref(child);
  Destroy(parent);
  engine().RunFrames(1);
  EXPECT_FALSE(ref) << "children die with their parent";
}

TEST_F(LifecycleTest, WeakReferencesReadEmptyAfterDestroyButNotBefore) {
  GameObject* go = GameObject::Create("a");
  auto* rec = go->AddComponent<Recorder>();
  ObjectRef<GameObject> goRef(go);
  ObjectRef<Recorder> compRef(rec);
  // A reference to a component converts to one to its base type and must go empty together with
  // it.
  ObjectRef<Behaviour> baseRef = compRef;
  Destroy(go);
  EXPECT_TRUE(goRef) << "alive until the end of the frame";
  engine().RunFrames(1);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(baseRef.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("a");
  auto* rec = go->AddComponent<Recorder>();
  ObjectRef<Recorder> ref(rec);
  Destroy(rec);
  engine().RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(go->IsAlive());
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject* go = GameObject::Create("a");
  ObjectRef<GameObject> ref(go);
  Destroy(go, 0.5f);
  engine().RunFor(0.4);
  EXPECT_TRUE(ref);
  // 0.6 s in total, past the 0.5 s delay; the check before it stood at 0.4 s.
  engine().RunFor(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  GameObject* go = GameObject::Create("a");
  auto* t = go->AddComponent<Thrower>();
  go->AddComponent<Recorder>();
  calls.clear();
  engine().RunFrames(3);
  // Throwing does not disable the component: it is called, and its error logged, in each of the
  // three frames.
  EXPECT_EQ(t->updates, 3);
  EXPECT_EQ(log.Count(LogLevel::Error, "boom in update"), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Update"), 3) << "the other component still updates";
}

TEST_F(LifecycleTest, InstantiateCopiesSettingsAndRepointsInnerReferences) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* tmpl = GameObject::CreateInactive("board");
  GameObject* label = GameObject::Create("label", &tmpl->transform());
  label->transform().SetLocalPosition({0, 2, 0});
  auto* h = tmpl->AddComponent<Holder>();
  h->value = 42;
  h->child = &label->transform();
  h->outside = outside;

  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* copy = Instantiate(*tmpl, &parent->transform());
  EXPECT_EQ(copy->name(), "board(Clone)");
  EXPECT_FALSE(copy->activeSelf()) << "a copy keeps the original's active flag";
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_NE(hc, h);
  EXPECT_EQ(hc->value, 42);
  ASSERT_TRUE(hc->child);
  // The copied label hangs below the copied board, which hangs below `parent`, so the walk up ends
  // at `parent` and not at the template.
  EXPECT_EQ(&hc->child->gameObject().transform().root(), &parent->transform());
  EXPECT_EQ(hc->child->parent(), &copy->transform()) << "inner reference points at the copy's child";
  EXPECT_EQ(hc->outside.get(), outside) << "outer reference stays";
  // Parent (10, 0, 0), board at its origin and label offset (0, 2, 0) add up to (10, 2, 0).
  EXPECT_NEAR(hc->child->position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(hc->child->position().y, 2.0f, 1e-5f);
}

TEST_F(LifecycleTest, InstantiatedCopyWakesWithItsSettingsInPlace) {
  GameObject* tmpl = GameObject::CreateInactive("t");
  tmpl->AddComponent<Recorder>()->tag = "copy";
  GameObject* copy = Instantiate(*tmpl);
  // The copy inherits the inactive flag, so Instantiate runs no callbacks and there is time to
  // configure the copy before it wakes.
  EXPECT_TRUE(calls.empty());
  copy->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}));
}

TEST_F(LifecycleTest, FindsComponentsInSceneParentsAndChildren) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", &root->transform());
  GameObject* leaf = GameObject::Create("leaf", &mid->transform());
  auto* h = root->AddComponent<Holder>();
  auto* r = leaf->AddComponent<Recorder>();
  EXPECT_EQ(leaf->GetComponentInParent<Holder>(), h);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(FindObjectOfType<Recorder>(), r);
  EXPECT_EQ(GameObject::Find("leaf"), leaf);
  // The path is relative to the transform it is called on and names each level below it, without
  // the root's own name.
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
  leaf->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr) << "inactive objects are not found";
  EXPECT_EQ(FindObjectOfType<Recorder>(true), r);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}

TEST_F(LifecycleTest, LookupsByTypeFollowEveryChangeOfTheScene) {
  auto* first = GameObject::Create("first")->AddComponent<Recorder>("1");
  GameObject* second = GameObject::Create("second");
  auto* two = second->AddComponent<Recorder>("2");
  EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, two}));
  auto* three = second->AddComponent<Recorder>("3");
  auto* child = GameObject::Create("child", &first->transform())->AddComponent<Recorder>("4");
  EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, two, three, child}))
      << "in the order the objects were made";
  auto* late = first->gameObject().AddComponent<Recorder>("late");  // on an older object
  // Objects come first in the order, then components within an object: `late` is the newest
  // component but sits on the oldest object, so it precedes `two`.
  EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, late, two, three, child}));
  DestroyImmediate(late);
  second->SetActive(false);
  child->SetEnabled(false);
  // `two` drops out through its inactive object and `child` through its own disabled flag; passing
  // true brings both back.
  EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first}));
  EXPECT_EQ(FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{first, two, three, child}));
  EXPECT_EQ(FindObjectOfType<Recorder>(true), first);
  DestroyImmediate(three);
  Destroy(&first->gameObject());
  // `first`, `two` and `child` are left, as `late` and `three` went at once through
  // DestroyImmediate.
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 3u) << "a queued Destroy waits for the frame's end";
  // While its tree is being destroyed an object is no longer found, from its own callbacks too.
  size_t seenWhileGoing = 99;
  // The callback belongs to `first`, whose child is going too, so only `two` may be counted. The
  // starting value 99 cannot be a result here, so it would reveal a callback that never ran.
  first->onDestroy = [&] { seenWhileGoing = FindObjectsOfType<Recorder>(true).size(); };
  engine().RunFrames(1);
  EXPECT_EQ(seenWhileGoing, 1u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{two}));
  // A new engine, even where the old one was, starts with nothing to find.
  Restart();
  EXPECT_TRUE(FindObjectsOfType<Recorder>(true).empty());
  EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, UpdatesRunInTheOrderOfAddingWhateverWasSwitchedOffAndOnMidFrame) {
  // Runs a one-time action in the middle of the update walk. The action is moved out of `act`
  // before it is called, so it does not repeat in the next frame.
  class Switcher : public Behaviour {
    ENGINE_COMPONENT(Switcher)
   public:
    std::function<void()> act;
    void Update() override {
      if (gCalls) gCalls->push_back("s:Update");
      if (act) std::exchange(act, nullptr)();
    }
  };
  auto* one = GameObject::Create("1")->AddComponent<Recorder>("1");
  auto* switcher = GameObject::Create("s")->AddComponent<Switcher>();
  auto* three = GameObject::Create("3")->AddComponent<Recorder>("3");
  auto* four = GameObject::Create("4")->AddComponent<Recorder>("4");
  engine().RunFrames(1);  // all started
  // Keeps only the Update entries and empties the list, so each check covers just the frames run
  // since the last one.
  auto updates = [&] {
    std::vector<std::string> out;
    for (auto& c : calls)
      if (c.ends_with(":Update")) out.push_back(c);
    calls.clear();
    return out;
  };
  one->SetEnabled(false);
  three->gameObject().SetActive(false);
  calls.clear();
  // Switched on from an earlier Update: a later one runs in the same frame, an earlier one
  // from the next.
  switcher->act = [&] {
    three->gameObject().SetActive(true);
    one->SetEnabled(true);
  };
  engine().RunFrames(1);
  // `one` stands before the switcher, so its turn had passed when it was enabled; `three` stands
  // after it and is still reached.
  EXPECT_EQ(updates(), (std::vector<std::string>{"s:Update", "3:Update", "4:Update"}));
  engine().RunFrames(1);
  EXPECT_EQ(updates(), (std::vector<std::string>{"1:Update", "s:Update", "3:Update", "4:Update"}));
  // Off and on again in one frame, or off for a frame: each keeps its place.
  switcher->act = [&] {
    four->SetEnabled(false);
    four->SetEnabled(true);
    one->gameObject().SetActive(false);
  };
  engine().RunFrames(1);
  // `one` had already updated when the switcher turned its object off, so it still appears in this
  // frame.
  EXPECT_EQ(updates(), (std::vector<std::string>{"1:Update", "s:Update", "3:Update", "4:Update"}));
  one->gameObject().SetActive(true);
  auto* five = GameObject::Create("5")->AddComponent<Recorder>("5");
  switcher->act = [&] { DestroyImmediate(three); };
  engine().RunFrames(1);
  // `three` is destroyed before its turn and must be skipped in the same walk. `one` returns to
  // its old first place, and the newly added `five` goes last.
  EXPECT_EQ(updates(), (std::vector<std::string>{"1:Update", "s:Update", "4:Update", "5:Update"}));
  EXPECT_EQ(five->enabled(), true);
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstUpdateOfAComponentAddedMidFrame) {
  class Spawner : public Behaviour {
    ENGINE_COMPONENT(Spawner)
   public:
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      gameObject().AddComponent<Recorder>("late");
    }
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  engine().RunFrames(1);
  // Awake and OnEnable run inside AddComponent, but the new component gets no LateUpdate in this
  // frame either, because Start has not run yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"late:Awake", "late:OnEnable"})) << "no late update before Start";
  calls.clear();
  engine().RunFrames(1);
  // Start precedes even FixedUpdate. The fixed step is due because the two frames together pass
  // 0.02 s.
  EXPECT_EQ(calls, (std::vector<std::string>{"late:Start", "late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

namespace {
class CountingBase : public Behaviour {
  ENGINE_COMPONENT(CountingBase)
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
// Inherits Update from its base, not from Behaviour: must still be walked.
class Derived : public CountingBase {
  ENGINE_COMPONENT(Derived)
};
// Overrides in a private section, which the engine cannot look up: must still be walked.
class PrivateOverride : public Behaviour {
  ENGINE_COMPONENT(PrivateOverride)
 public:
  int lates = 0;

 private:
  void LateUpdate() override { ++lates; }
};
}  // namespace

TEST_F(LifecycleTest, CallbacksReachOverridesFromBasesAndPrivateSections) {
  GameObject* go = GameObject::Create("a");
  auto* d = go->AddComponent<Derived>();
  auto* p = go->AddComponent<PrivateOverride>();
  // The source is active, so the copy is active from the start and takes part in all three frames.
  GameObject* copy = Instantiate(*go);
  engine().RunFrames(3);
  EXPECT_EQ(d->updates, 3);
  EXPECT_EQ(p->lates, 3);
  EXPECT_EQ(copy->GetComponent<Derived>()->updates, 3) << "copies keep their callbacks";
}
