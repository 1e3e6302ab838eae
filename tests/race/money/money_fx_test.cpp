// The world money effects: the pooled transfer diamonds and the coin shower.
#include "engine/tween/tween.h"
#include "race/money/money_fx.h"
#include "../race_scene_fixture.h"

#include <algorithm>

namespace {

class MoneyFxTest : public RaceSceneTest {
 protected:
  MoneyFxTest() { fx = eng::GameObject::Create("MoneyFx")->AddComponent<race::MoneyFx>(); }
  // An empty reference in the pool counts as not shown, so the count is also valid if a diamond
  // has been destroyed.
  static int Shown(const std::vector<eng::ObjectRef<eng::GameObject>>& pool) {
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](auto& d) { return d && d->activeSelf(); }));
  }
  static int Lights() {
    auto h = HapticsPlayed();
    return static_cast<int>(std::count(h.begin(), h.end(), "LightImpact"));
  }
  race::MoneyFx* fx;
};

TEST_F(MoneyFxTest, BothPoolsAreFilledAndHidden) {
  EXPECT_EQ(fx->transferPool().size(), 25u);
  EXPECT_EQ(fx->showerPool().size(), 25u);
  EXPECT_EQ(Shown(fx->transferPool()) + Shown(fx->showerPool()), 0);
}

TEST_F(MoneyFxTest, ATransferFliesToItsTargetAndHides) {
  auto data = materials->GetAtIndex(2);
  fx->Transfer(eng::Vec3(0, 1.5f, 0), eng::Vec3(0, 3, 10), data);
  // The pool is used in order, so the first transfer takes slot 0.
  eng::GameObject* d = fx->transferPool()[0].get();
  EXPECT_TRUE(d->activeSelf());
  // A flight lasts about 0.33 s: at 0.2 s the diamond is on its way, at 0.4 s it has arrived and
  // is hidden while it still stands at the target.
  engine().RunFor(0.2);
  EXPECT_GT(d->transform().position().z, 1.0f);
  engine().RunFor(0.2);
  EXPECT_FALSE(d->activeSelf());
  EXPECT_NEAR(d->transform().position().z, 10.0f, 1e-3f);
}

TEST_F(MoneyFxTest, TheTwentySixthTransferTakesOverTheOldestDiamond) {
  for (int i = 0; i < 26; ++i) fx->Transfer(eng::Vec3(0), eng::Vec3(0, 0, 5), nullptr);
  // Calls 1 to 25 fill slots 0 to 24 and call 26 wraps round to slot 0, so the next slot is 1. The
  // transfer count goes on to 26 although just 25 diamonds can be visible.
  EXPECT_EQ(fx->adhocCounter(), 1);
  EXPECT_EQ(Shown(fx->transferPool()), 25);
  EXPECT_EQ(fx->transfers(), 26);
}

TEST_F(MoneyFxTest, ADiamondTakenOverMidFlightFliesItsNewFlightToTheEnd) {
  for (int i = 0; i < 25; ++i) fx->Transfer(eng::Vec3(0), eng::Vec3(0, 0, 5), nullptr);
  engine().RunFor(0.2);
  eng::GameObject* d = fx->transferPool()[0].get();
  // The 25 transfers have used the whole pool, so this one takes slot 0 again while its diamond is
  // 0.2 s into the first flight.
  fx->Transfer(eng::Vec3(0, 0, 20), eng::Vec3(0, 0, 30), nullptr);
  // The old flight would have ended 0.13 s into the new one and hidden it.
  engine().RunFor(0.2);
  // The first flight went no further than z = 5, so a visible diamond beyond 20 must be following
  // the new one.
  EXPECT_TRUE(d->activeSelf());
  EXPECT_GT(d->transform().position().z, 20.0f);
  engine().RunFor(0.2);
  EXPECT_FALSE(d->activeSelf());
  EXPECT_NEAR(d->transform().position().z, 30.0f, 1e-3f);
}

TEST_F(MoneyFxTest, AShowerThrownAgainMidFlightIsNotShrunkByTheFirst) {
  fx->Collect(25, eng::Vec3(0), eng::Vec3(0, 10, 30));
  engine().RunFor(0.6);
  // Asking for 25 takes the whole pool again, so each diamond is caught with its first flight
  // unfinished.
  fx->Collect(25, eng::Vec3(0, 0, 50), eng::Vec3(0, 10, 80));
  // Every new flight moves for at least 0.5 s; the first shower ends by then.
  engine().RunFor(0.45);
  for (auto& d : fx->showerPool()) {
    EXPECT_NEAR(d->transform().localScale().x, 1.0f, 1e-4f);
    // The first shower ends at z = 30 and the second runs from 50 to 80, so a diamond beyond 40
    // follows the new flight.
    EXPECT_GT(d->transform().position().z, 40.0f);
  }
}

TEST_F(MoneyFxTest, AShowerThrowsAtLeastTenAndAtMostThePool) {
  struct Case {
    int count, thrown;
  };
  // The count is held between 10 and the pool size of 25: 3 becomes 10, 100 becomes 25, and 17
  // stays as it is.
  for (Case c : {Case{3, 10}, Case{100, 25}, Case{17, 17}}) {
    SCOPED_TRACE(c.count);
    // A diamond may stay active at scale 0 after its shower, so the pool is hidden by hand or the
    // next case would count it as shown.
    for (auto& d : fx->showerPool()) d->SetActive(false);
    const int before = Lights();
    fx->Collect(c.count, eng::Vec3(0), eng::Vec3(0, 10, 30));
    EXPECT_EQ(Shown(fx->showerPool()), c.thrown);
    // Every diamond gives one light haptic when it reaches its burst point (0.25 to 0.75 s).
    engine().RunFor(0.2);
    EXPECT_EQ(Lights(), before);
    engine().RunFor(0.6);
    EXPECT_EQ(Lights() - before, c.thrown);
    engine().RunFor(1.0);
    for (auto& d : fx->showerPool()) {
      if (d->activeSelf()) {
        // 1.8 s after the throw, a diamond that is still active must have shrunk to nothing.
        EXPECT_NEAR(d->transform().localScale().x, 0.0f, 1e-4f);
      }
    }
  }
}

TEST_F(MoneyFxTest, ShowerToTheBankWithoutAHumanIsRefusedWithAWarning) {
  eng::LogCapture log;
  // This test makes no racer, so there is no human for the shower to use; the call warns once and
  // leaves the pool hidden.
  fx->Collect(25, false);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "MoneyFx"), 1);
  EXPECT_EQ(Shown(fx->showerPool()), 0);
}

}  // namespace
