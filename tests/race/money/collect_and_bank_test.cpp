// The screen coin burst and the bank counter, driven by the coins banked in the session.
#include "engine/ui/ui.h"
#include "race/flow/tweakables.h"
#include "race/money/bank_display.h"
#include "race/money/ui_collect_fx.h"
#include "../race_test.h"

#include <algorithm>

namespace {

class CollectAndBankTest : public RaceTest {
 protected:
  CollectAndBankTest() {
    race::SessionInfo::Instance().Load();
    eng::GameObject::Create("Tweakables")->AddComponent<race::Tweakables>();
    canvas = eng::ui::CreateCanvas("Canvas");
    auto* dest = eng::ui::CreateUiObject("Bank", canvas->rectTransform());
    dest->anchoredPosition = eng::Vec2(400, 800);
    auto* fxRt = eng::ui::CreateUiObject("Burst", canvas->rectTransform());
    // The object stays inactive until its component has its destination, so the component starts
    // up with the reference in place. The counter below is built in the same way.
    fxRt->gameObject().SetActive(false);
    fx = fxRt->gameObject().AddComponent<race::UiCollectFx>();
    fx->DestinationPoint = dest;
    fxRt->gameObject().SetActive(true);
    auto* textRt = eng::ui::CreateUiObject("Count", canvas->rectTransform());
    text = textRt->gameObject().AddComponent<eng::ui::Text>();
    textRt->gameObject().SetActive(false);
    bank = textRt->gameObject().AddComponent<race::BankDisplay>();
    bank->CoinCountText = text;
    textRt->gameObject().SetActive(true);
  }
  // Counts the light haptics played so far, so a test compares two readings to get those of its
  // own burst.
  static int Lights() {
    auto h = HapticsPlayed();
    return static_cast<int>(std::count(h.begin(), h.end(), "LightImpact"));
  }
  eng::ui::Canvas* canvas;
  race::UiCollectFx* fx;
  race::BankDisplay* bank;
  eng::ui::Text* text;
};

TEST_F(CollectAndBankTest, BankingCoinsBurstsEveryUnitAndRollsTheCounter) {
  engine().RunFrames(2);
  race::SessionInfo::Instance().AddCoins(50);
  // The count is taken over at once; only the text on screen rolls towards it later.
  EXPECT_EQ(bank->lastCount(), 50);
  for (auto& u : fx->units()) EXPECT_TRUE(u->activeSelf());
  const int before = Lights();
  engine().RunFor(0.2);
  // No haptic comes in the first 0.2 s, and by 0.8 s all ten of this burst have been played.
  EXPECT_EQ(Lights(), before);
  engine().RunFor(0.6);
  EXPECT_EQ(Lights() - before, 10);
  // The counter waits 0.5 s, then rolls for 1 s.
  EXPECT_NE(text->text, "50");
  // This brings the time to 0.2 + 0.6 + 0.8 = 1.6 s, past the 1.5 s that the wait and the roll
  // take together.
  engine().RunFor(0.8);
  EXPECT_EQ(text->text, "50");
}

TEST_F(CollectAndBankTest, ABurstStartedAgainMidFlightIsNotShrunkByTheFirst) {
  engine().RunFrames(2);
  fx->Collect(10, eng::Vec3(0), eng::Vec3(400, 800, 0));
  engine().RunFor(0.6);
  // The same units are used again while their first flight still runs. If its tweens were left
  // alive, they would shrink the units in the middle of the new flight.
  fx->Collect(10, eng::Vec3(100, 100, 0), eng::Vec3(500, 900, 0));
  // Every new flight moves for at least 0.5 s; the first burst ends by then.
  engine().RunFor(0.45);
  for (auto& u : fx->units()) EXPECT_NEAR(u->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(CollectAndBankTest, AnInactiveBurstDoesNothing) {
  fx->gameObject().SetActive(false);
  // The coins are still banked, but a burst that is switched off must not show any unit.
  race::SessionInfo::Instance().AddCoins(50);
  for (auto& u : fx->units()) EXPECT_FALSE(u->activeSelf());
}

TEST_F(CollectAndBankTest, TheCounterShowsTheSavedTotalAtStart) {
  // The total is set directly and saved instead of being added, so the new run has to learn it
  // from the file.
  race::SessionInfo::Instance().PlayerData.Coins = 120;
  race::SessionInfo::Instance().Save();
  Restart();
  race::SessionInfo::Instance().Load();
  // The fixture's objects belong to the run before Restart, so the test builds a new canvas and
  // counter.
  auto* c = eng::ui::CreateCanvas("Canvas");
  auto* rt = eng::ui::CreateUiObject("Count", c->rectTransform());
  auto* t = rt->gameObject().AddComponent<eng::ui::Text>();
  rt->gameObject().SetActive(false);
  rt->gameObject().AddComponent<race::BankDisplay>()->CoinCountText = t;
  rt->gameObject().SetActive(true);
  // Long enough for the 0.5 s wait and the 1 s roll, with 0.2 s to spare.
  engine().RunFor(1.7);
  EXPECT_EQ(t->text, "120");
}

}  // namespace
