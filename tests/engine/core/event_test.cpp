/*
 * Checks how an event keeps and calls its listeners: order, changes made during a raise, removal
 * by owner, and copying. The listeners are lambdas that write to local variables, which the
 * assertions read after each raise. Where a listener has an owner, a frame must run before a
 * destroyed owner is really gone.
 */
#include "test_engine.h"

using namespace eng;

namespace {
class Listener : public Behaviour {
  ENGINE_COMPONENT(Listener)
};
}  // namespace

class EventTest : public EngineTest {};

TEST_F(EventTest, ListenersRunInSubscriptionOrder) {
  Event<int> e;
  std::vector<int> seen;
  e.Subscribe([&](int v) { seen.push_back(v * 1); });
  e.Subscribe([&](int v) { seen.push_back(v * 10); });
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 20}));
}

TEST_F(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  Event<> e;
  std::vector<std::string> seen;
  SubscriptionId second = 0;
  e.Subscribe([&] {
    seen.push_back("first");
    // `second` is captured by reference because its id is only assigned after this lambda is
    // subscribed. On the next raise the same id is removed again, which must do no harm.
    e.Unsubscribe(second);
    e.Subscribe([&] { seen.push_back("added"); });
  });
  second = e.Subscribe([&] { seen.push_back("second"); });
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  seen.clear();
  e.Raise();
  // This raise subscribes "added" once more, but that new listener would first run in a third
  // raise.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventTest, AListenerOwnedByADestroyedObjectIsNeverCalled) {
  Event<> e;
  auto* l = GameObject::Create("l")->AddComponent<Listener>();
  int calls = 0;
  e.Subscribe(l, [&] { ++calls; });
  e.Raise();
  Destroy(&l->gameObject());
  engine().RunFrames(1);
  e.Raise();
  EXPECT_EQ(calls, 1);
  // The raise itself does the pruning: it skips the dead owner's listener and drops it from the
  // count.
  EXPECT_EQ(e.ListenerCount(), 0u) << "stale listeners are pruned";
}

TEST_F(EventTest, UnsubscribeAllRemovesOneOwnersListeners) {
  Event<> e;
  auto* a = GameObject::Create("a")->AddComponent<Listener>();
  int calls = 0;
  e.Subscribe(a, [&] { calls += 1; });
  e.Subscribe(a, [&] { calls += 1; });
  e.Subscribe([&] { calls += 100; });
  e.UnsubscribeAll(a);
  e.Raise();
  EXPECT_EQ(calls, 100);
}

TEST_F(EventTest, CopyingAnObjectDoesNotCopyItsListeners) {
  Event<> e;
  e.Subscribe([] {});
  Event<> copy = e;
  EXPECT_FALSE(copy.HasListeners());
}
