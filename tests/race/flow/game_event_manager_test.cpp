/*
 * Checks that GameEventManager passes each raise on to its subscribers in a fixed order.
 * ClearLevel, SetupLevel and Reset each raise a main event and then its "after" partner, handing
 * on the flag where there is one. Subscriptions belong to a component and end when its object is
 * destroyed, so each test that subscribes creates such an owner first.
 */
#include "race/flow/game_event_manager.h"

#include "../race_test.h"

#include <string>
#include <vector>

using race::GameEventManager;

namespace {
// Has no behaviour of its own; it exists to own subscriptions.
class Listener : public eng::Behaviour {
  ENGINE_COMPONENT(Listener)
};
}  // namespace

class GameEventManagerTest : public RaceTest {};

TEST_F(GameEventManagerTest, PairsRaiseInOrderAndPassTheFlag) {
  auto* owner = eng::GameObject::Create("listener")->AddComponent<Listener>();
  std::vector<std::string> calls;
  GameEventManager::OnClearLevel.Subscribe(owner, [&](bool d) { calls.push_back("clear " + std::to_string(d)); });
  GameEventManager::OnAfterClearLevel.Subscribe(owner, [&](bool d) { calls.push_back("afterClear " + std::to_string(d)); });
  GameEventManager::OnSetupLevel.Subscribe(owner, [&](bool d) { calls.push_back("setup " + std::to_string(d)); });
  GameEventManager::OnAfterSetupLevel.Subscribe(owner, [&](bool d) { calls.push_back("afterSetup " + std::to_string(d)); });
  GameEventManager::OnReset.Subscribe(owner, [&] { calls.push_back("reset"); });
  GameEventManager::OnAfterReset.Subscribe(owner, [&] { calls.push_back("afterReset"); });
  GameEventManager::ClearLevel(true);
  GameEventManager::SetupLevel(false);
  GameEventManager::Reset();
  EXPECT_EQ(calls, (std::vector<std::string>{"clear 1", "afterClear 1", "setup 0", "afterSetup 0", "reset", "afterReset"}));

  // A destroyed listener is never called again.
  eng::DestroyImmediate(&owner->gameObject());
  calls.clear();
  GameEventManager::Reset();
  EXPECT_TRUE(calls.empty());
}

TEST_F(GameEventManagerTest, RaisingWithoutListenersDoesNothing) {
  EXPECT_NO_THROW(GameEventManager::ClearLevel(true));
  EXPECT_NO_THROW(GameEventManager::SpendCoins(3));
  EXPECT_NO_THROW(GameEventManager::BroadcastWinnerDecided(nullptr));
}

TEST_F(GameEventManagerTest, AListenerAddedDuringARaiseHearsTheNextOne) {
  auto* owner = eng::GameObject::Create("listener")->AddComponent<Listener>();
  int late = 0;
  // The outer handler adds one more inner handler on each raise. The raise of 5 adds the first,
  // unheard; the raise of 7 reaches that one only, so the sum is 7 and not 14.
  GameEventManager::OnCollectCoins.Subscribe(owner, [&](int) {
    GameEventManager::OnCollectCoins.Subscribe(owner, [&](int n) { late += n; });
  });
  GameEventManager::CollectCoins(5);
  EXPECT_EQ(late, 0);
  GameEventManager::CollectCoins(7);
  EXPECT_EQ(late, 7);
  eng::DestroyImmediate(&owner->gameObject());
}
