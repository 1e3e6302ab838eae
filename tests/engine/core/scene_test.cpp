/*
 * Registers scenes as builder functions and checks how loading, activating and unloading them
 * behaves over frames. A load is requested first and the tests then run frames before they look
 * for its objects. Objects with known names, found through GameObject::Find, show which scenes are
 * present. The two behaviours show when Awake runs and which scene owns the objects it makes.
 */
#include "test_engine.h"

using namespace eng;

namespace {
// Copies its setting during Awake, which shows whether Awake ran before or after the builder
// changed it. The -1 start value differs from the default setting of 0, so an Awake that never ran
// can be told apart.
class Marker : public Behaviour {
  ENGINE_COMPONENT(Marker)
 public:
  int setting = 0;
  int seenInAwake = -1;
  void Awake() override { seenInAwake = setting; }
};
class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner)
 public:
  void Awake() override { GameObject::Create("made-in-awake"); }
};
}  // namespace

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    // Registering only stores the builders under an index and a name. Their objects appear when a
    // load activates the scene.
    engine().scenes().Register(0, "Loader", [](Scene&) { GameObject::Create("loader-root"); });
    engine().scenes().Register(1, "Game", [](Scene&) {
      auto* m = GameObject::Create("game-root")->AddComponent<Marker>();
      m->setting = 7;  // set after AddComponent, still seen by Awake
    });
  }
};

TEST_F(SceneTest, AsyncLoadReportsProgressThenActivates) {
  auto op = engine().scenes().LoadSceneAsync(1);
  ASSERT_TRUE(op);
  // The first value is taken before any frame runs, so the list begins at 0.
  std::vector<float> progress{op->progress()};
  bool completed = false;
  op->completed.Subscribe([&](AsyncOperation&) { completed = true; });
  while (!op->isDone()) {
    engine().RunFrames(1);
    progress.push_back(op->progress());
    // Ends the test if the operation never completes, where the loop would otherwise spin forever.
    ASSERT_LT(progress.size(), 10u);
  }
  EXPECT_TRUE(completed);
  // Equal neighbours pass is_sorted, so progress may stand still but must not fall.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.front(), 0.0f);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_GE(progress.size(), 3u) << "at least one visible step between start and done";
  EXPECT_EQ(engine().scenes().GetActiveScene().name(), "Game");
  auto* m = FindObjectOfType<Marker>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->seenInAwake, 7) << "Awake runs once the builder has finished";
}

TEST_F(SceneTest, ActivationCanBeHeldAtNinetyPercent) {
  auto op = engine().scenes().LoadSceneAsync("Game");
  // Has to be set before the first frame, or the load could go on to activation. While it is held,
  // progress rests at 0.9 and the builder has not run.
  op->allowSceneActivation = false;
  engine().RunFrames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(GameObject::Find("game-root"), nullptr);
  op->allowSceneActivation = true;
  engine().RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("game-root"), nullptr);
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
  engine().scenes().LoadScene(0);
  engine().RunFrames(1);
  GameObject* keep = GameObject::Create("keep");
  DontDestroyOnLoad(keep);
  std::vector<std::string> loaded;
  // Subscribed after the first load, so only "Game" is recorded.
  engine().scenes().sceneLoaded.Subscribe([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
  engine().scenes().LoadScene(1);
  engine().RunFrames(1);
  EXPECT_EQ(GameObject::Find("loader-root"), nullptr);
  EXPECT_NE(GameObject::Find("game-root"), nullptr);
  // Comparing the pointer shows that the same object survived, not a new one with the same name.
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Game"}));
}

TEST_F(SceneTest, AdditiveLoadAndUnload) {
  engine().scenes().LoadScene(0);
  engine().RunFrames(1);
  engine().scenes().LoadScene(1, LoadSceneMode::Additive);
  engine().RunFrames(1);
  EXPECT_EQ(engine().scenes().sceneCount(), 2);
  EXPECT_EQ(engine().scenes().GetActiveScene().name(), "Loader") << "additive scenes do not take over";
  auto op = engine().scenes().UnloadSceneAsync("Game");
  ASSERT_TRUE(op);
  engine().RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(GameObject::Find("game-root"), nullptr);
  EXPECT_NE(GameObject::Find("loader-root"), nullptr);
}

TEST_F(SceneTest, WhatAwakeMakesInAnAdditiveLoadBelongsToTheNewSceneAndLoadsAreLogged) {
  engine().scenes().Register(2, "Spawner", [](Scene&) { GameObject::Create("spawner")->AddComponent<Spawner>(); });
  engine().scenes().LoadScene(0);
  engine().RunFrames(1);
  // Capture begins after the Loader is in place, so the messages checked below belong to the
  // additive load and the unload.
  LogCapture log;
  engine().scenes().LoadScene(2, LoadSceneMode::Additive);
  engine().RunFrames(1);
  GameObject* made = GameObject::Find("made-in-awake");
  ASSERT_NE(made, nullptr);
  // The Loader is still the active scene while the Spawner loads, so an object made in Awake could
  // easily land there. It must belong to the scene being loaded.
  EXPECT_EQ(made->scene()->name(), "Spawner");
  EXPECT_EQ(engine().scenes().GetActiveScene().name(), "Loader");
  engine().scenes().UnloadSceneAsync("Loader");
  engine().RunFrames(1);
  EXPECT_NE(GameObject::Find("made-in-awake"), nullptr) << "it did not go with the loader";
  EXPECT_TRUE(log.Contains("Scene \"Spawner\" loaded (build index 2, additive)"));
  EXPECT_TRUE(log.Contains("Scene \"Loader\" unloading"));
  EXPECT_EQ(engine().scenes().NameOfBuildIndex(1), "Game");
  // An index that was never registered gives an empty name.
  EXPECT_EQ(engine().scenes().NameOfBuildIndex(9), "");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotACrash) {
  LogCapture log;
  // An unknown index gives a null operation, so callers must test the result before using it.
  EXPECT_EQ(engine().scenes().LoadSceneAsync(42), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "42"), 1);
}
