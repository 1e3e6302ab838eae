/*
 * Earning and spending, seen from the wallet's side and the toll's. Racers and tolls come from the
 * shared fixture; money arrives through ReportPickup or SetBalance, and ReportAtToll starts or
 * stops a payment that goes on in steps of 5 as engine frames run. Callbacks subscribed on the
 * wallet record what was announced, and the tests compare that with the toll's remaining price,
 * layer and price board. Apart from the immediate first step, payments need RunFrames or RunFor to
 * advance.
 */
#include "race/physics_layers.h"
#include "race/screens/haptic_controller.h"

#include "../race_scene_fixture.h"

using race::PersonManager;
using race::PlayerWallet;
using race::Toll;

class WalletTollTest : public RaceSceneTest {};

// OnWealthUpdated passes the new balance, then the change. From an empty wallet a pickup worth 5
// gives {5, 5}.
TEST_F(WalletTollTest, APickupCreditsOneUnitAndOnlyTheHumanFeelsIt) {
  PersonManager* human = MakeRacer(true);
  PersonManager* ai = MakeRacer(false, eng::Vec3(5, 0, 0), 1);
  std::pair<int, int> seen{};
  human->PlayerWallet->OnWealthUpdated.Subscribe([&](int b, int c) { seen = {b, c}; });
  size_t before = HapticsPlayed().size();
  human->ReportPickup();
  EXPECT_EQ(seen, (std::pair<int, int>{5, 5}));
  EXPECT_EQ(HapticsPlayed().size(), before + 1);
  ai->ReportPickup();
  EXPECT_EQ(ai->PlayerWallet->Balance(), 5);
  EXPECT_EQ(HapticsPlayed().size(), before + 1);
}

TEST_F(WalletTollTest, ARobberyOf37SpawnsSevenAndEmptiesTheWallet) {
  PersonManager* ai = MakeRacer(false);
  ai->PlayerWallet->SetBalance(37);
  std::pair<int, int> seen{};
  int robbed = 0;
  ai->PlayerWallet->OnWealthUpdated.Subscribe([&](int b, int c) { seen = {b, c}; });
  ai->PlayerWallet->OnRobbed.Subscribe([&] { ++robbed; });
  ai->PlayerWallet->Rob();
  // Balance first, change second: robbing 37 leaves 0 and reports -37.
  EXPECT_EQ(seen, (std::pair<int, int>{0, -37}));
  EXPECT_EQ(robbed, 1);
  EXPECT_NEAR(ai->StickmanController->stunFactor(), 0.1f, 1e-4f) << "the robbed racer is stunned";
}

TEST_F(WalletTollTest, APriceOf35OpensAfterSevenStepsIn0Point6Seconds) {
  PersonManager* human = MakeRacer(true);
  Toll* toll = MakeToll(0, 35);
  EXPECT_EQ(toll->TollTill->priceText(), "$35");
  EXPECT_EQ(toll->FilterCollider->layer(), race::Layers::Solid);
  human->PlayerWallet->SetBalance(50);
  std::vector<std::string> board;
  int opened = 0;
  human->PlayerWallet->OnTollOpen.Subscribe([&] { ++opened; });
  human->ReportAtToll(toll, true);
  EXPECT_EQ(toll->RemainingPrice(), 30) << "the first step is immediate";
  // The board is sampled before each frame, so the text left after opening is not recorded. The
  // limit of 90 frames ends the loop if the toll stays shut.
  for (int f = 0; f < 90 && !toll->IsOpen(); ++f) {
    board.push_back(toll->TollTill->priceText());
    engine().RunFrames(1);
  }
  EXPECT_TRUE(toll->IsOpen());
  EXPECT_EQ(opened, 1);
  // Seven steps of 5 make 35, and 50 - 35 leaves 15.
  EXPECT_EQ(human->PlayerWallet->Balance(), 15);
  // Six waits of 1 / UnlockSpeed after the immediate first step (frame-rounded).
  EXPECT_GE(eng::Time::time(), 0.59f);
  // The clock is read without subtracting a start time, so no frames may run before ReportAtToll
  // in this test.
  EXPECT_LE(eng::Time::time(), 0.72f);
  // The fixture gives filter id 0 the layer 10 + 0.
  EXPECT_EQ(toll->FilterCollider->layer(), 10) << "open: on the owner's filter layer";
  EXPECT_EQ(board.front(), "$30");
  EXPECT_EQ(std::find(board.begin(), board.end(), "$0"), board.end());
  engine().RunFor(1.0);
  EXPECT_NEAR(toll->TollTill->transform().localScale().x, 0.0f, 1e-3f) << "the board shrank away";
}

TEST_F(WalletTollTest, TooLittleMoneyWaitsAndAPickupFinishesThePayment) {
  PersonManager* human = MakeRacer(true);
  Toll* toll = MakeToll(0, 15);
  human->PlayerWallet->SetBalance(10);
  int notEnough = 0, opened = 0;
  human->PlayerWallet->OnNotEnoughCash.Subscribe([&] { ++notEnough; });
  human->PlayerWallet->OnTollOpen.Subscribe([&] { ++opened; });
  human->ReportAtToll(toll, true);
  // Two steps use up the 10, leaving 15 - 10 = 5 unpaid while the racer stays at the toll.
  engine().RunFor(0.35);
  EXPECT_EQ(toll->RemainingPrice(), 5);
  EXPECT_GE(notEnough, 1);
  // The pickup's 5 is exactly what is missing; payment resumes without a second ReportAtToll.
  human->ReportPickup();
  engine().RunFor(0.15);
  EXPECT_TRUE(toll->IsOpen());
  EXPECT_EQ(opened, 1);
}

TEST_F(WalletTollTest, LeavingTheTollStopsPaying) {
  PersonManager* human = MakeRacer(true);
  Toll* toll = MakeToll(0, 50);
  human->PlayerWallet->SetBalance(50);
  human->ReportAtToll(toll, true);
  engine().RunFor(0.15);
  human->ReportAtToll(toll, false);
  // Read after leaving, so the check holds however many steps were paid before. Half a second
  // would have been time for about five more.
  int left = toll->RemainingPrice();
  engine().RunFor(0.5);
  EXPECT_EQ(toll->RemainingPrice(), left);
  EXPECT_FALSE(human->PlayerWallet->AtToll());
}

TEST_F(WalletTollTest, ResetWithNegativeCostKeepsThePriceButClosesAndTakesTheNewOwner) {
  Toll* toll = MakeToll(0, 20);
  toll->Pay(20);
  ASSERT_TRUE(toll->IsOpen());
  // With -1 the price stays at the 0 that Pay(20) left, yet the gate is closed again and belongs
  // to id 3. A later Reset with a real cost sets a new price.
  toll->Reset(3, materials->GetAtIndex(3), -1);
  EXPECT_EQ(toll->RemainingPrice(), 0);
  EXPECT_EQ(toll->FilterId(), 3);
  EXPECT_EQ(toll->FilterCollider->layer(), race::Layers::Solid);
  EXPECT_FLOAT_EQ(toll->TollTill->transform().localScale().x, 1.0f);
  for (auto& p : toll->Pivots) EXPECT_NEAR(eng::Angle(p->transform().localRotation(), eng::kIdentity), 0.0f, 1e-3f);
  toll->Reset(3, materials->GetAtIndex(3), 40);
  EXPECT_EQ(toll->TollTill->priceText(), "$40");
}

TEST_F(WalletTollTest, BagsGrowWithTheBalanceUpToThreeTimes) {
  PersonManager* human = MakeRacer(true);
  auto* bag = eng::GameObject::Create("Bag");
  human->PlayerWallet->BagsToScale.push_back(bag);
  // The scale is 1 + balance / 100, capped at 3: 100 gives 2, 200 gives 3, and 900 still gives 3
  // rather than 10.
  for (auto [balance, scale] : std::vector<std::pair<int, float>>{{0, 1}, {100, 2}, {200, 3}, {900, 3}}) {
    human->PlayerWallet->SetBalance(balance);
    engine().RunFor(0.2);
    EXPECT_NEAR(bag->transform().localScale().x, scale, 1e-3f) << balance;
  }
}
