// The racer's board: wallet text, shake and punch, gem icons and the gain counter.
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "race/money/gem_grid.h"
#include "race/money/player_canvas_counter.h"
#include "../race_scene_fixture.h"

namespace {

// Gives each test one human racer. The wallet is the input and the board the output, joined by the
// listener that the board's Init adds; the three pointers only refer to objects that belong to the
// scene.
class CanvasTest : public RaceSceneTest {
 protected:
  CanvasTest() {
    human = MakeRacer(true);
    canvas = human->PlayerCanvas.get();
    wallet = human->PlayerWallet.get();
  }
  race::PersonManager* human;
  race::PlayerCanvas* canvas;
  race::PlayerWallet* wallet;
};

TEST_F(CanvasTest, APickupShowsTheAmountOneGemAndAGain) {
  wallet->OnPickup();
  EXPECT_EQ(canvas->walletText(), "$5");
  EXPECT_EQ(canvas->GemGrid->displayCount(), 1);
  EXPECT_EQ(canvas->PlayerCanvasCounter->text(), "+5");
  EXPECT_FLOAT_EQ(canvas->PlayerCanvasCounter->alpha(), 1.0f);
  // The text punches, the board does not shake.
  EXPECT_TRUE(eng::Tweens::IsTweening(&canvas->WalletWealthText->transform()));
  EXPECT_FALSE(eng::Tweens::IsTweening(race::PlayerCanvas::kShakeId));
}

TEST_F(CanvasTest, AnEmptiedWalletShowsZeroAndShakesTheBoardForOneSecond) {
  wallet->SetBalance(35);
  engine().RunFor(0.3);
  // Reaching 0 starts the shake. It still runs 0.9 s later and is over at 1.1 s, which brackets
  // its length of one second, and the scale must end at 1.
  wallet->SetBalance(0);
  EXPECT_EQ(canvas->walletText(), "$0");
  EXPECT_EQ(canvas->GemGrid->displayCount(), 0);
  EXPECT_TRUE(eng::Tweens::IsTweening(race::PlayerCanvas::kShakeId));
  engine().RunFor(0.9);
  EXPECT_TRUE(eng::Tweens::IsTweening(race::PlayerCanvas::kShakeId));
  engine().RunFor(0.2);
  EXPECT_FALSE(eng::Tweens::IsTweening(race::PlayerCanvas::kShakeId));
  EXPECT_NEAR(canvas->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(CanvasTest, AnotherBoardEmptyingEndsTheRunningShake) {
  race::PersonManager* other = MakeRacer(false, eng::Vec3(3, 0, 0), 1);
  wallet->SetBalance(5);
  wallet->SetBalance(0);
  // At 0.3 s the first shake has most of its second left. The boards share kShakeId, so starting
  // the second board's shake ends the first one.
  engine().RunFor(0.3);
  other->PlayerWallet->SetBalance(5);
  other->PlayerWallet->SetBalance(0);
  // The first board's shake was completed at once: it rests at scale 1.
  EXPECT_NEAR(canvas->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(CanvasTest, GainsAddUpWhileShowingAndStartAgainAfterTheFade) {
  wallet->OnPickup();
  engine().RunFor(0.3);
  // The first gain is still showing, so this one is added to it: 5 + 5 = 10.
  wallet->OnPickup();
  EXPECT_EQ(canvas->PlayerCanvasCounter->text(), "+10");
  engine().RunFor(1.0);
  EXPECT_FLOAT_EQ(canvas->PlayerCanvasCounter->alpha(), 0.0f);
  // The sum is cleared with the fade; if it were kept, the next pickup would show +15.
  EXPECT_FLOAT_EQ(canvas->PlayerCanvasCounter->sum(), 0.0f);
  wallet->OnPickup();
  EXPECT_EQ(canvas->PlayerCanvasCounter->text(), "+5");
}

TEST_F(CanvasTest, LossesAreSilentOnTheCounter) {
  wallet->SetBalance(20);
  // The gain of 20 needs time to fade first, or its own alpha would hide whether the loss showed
  // anything.
  engine().RunFor(1.2);
  wallet->SetBalance(15);
  EXPECT_EQ(canvas->walletText(), "$15");
  EXPECT_FLOAT_EQ(canvas->PlayerCanvasCounter->alpha(), 0.0f);
}

TEST_F(CanvasTest, ResetShowsZeroAndRestsTheCounter) {
  wallet->SetBalance(25);
  // No time has passed since the gain, so its counter is still showing and Reset has to cut it off
  // without waiting for the fade.
  canvas->Reset();
  EXPECT_EQ(canvas->walletText(), "$0");
  EXPECT_FLOAT_EQ(canvas->PlayerCanvasCounter->alpha(), 0.0f);
}

TEST_F(CanvasTest, InitAgainDoesNotDoubleTheWalletListener) {
  // The racer's board is already listening to the wallet; a second listener would count the pickup
  // twice and show +10.
  canvas->Init(materials->GetAtIndex(0), human);
  wallet->OnPickup();
  EXPECT_EQ(canvas->PlayerCanvasCounter->text(), "+5");
}

TEST_F(CanvasTest, TheBoardFollowsTheBodyAboveTheRacer) {
  human->StickmanController->transform().SetPosition(eng::Vec3(2, 0, 40));
  // The board takes its position from the body during a frame, so moving the body alone is not
  // enough.
  engine().RunFrames(1);
  EXPECT_NEAR(canvas->transform().position().z, 40.0f, 1e-4f);
  EXPECT_GT(canvas->transform().position().y, 2.0f);
}

TEST_F(CanvasTest, GemGridShowsAtMostItsIconsAndHidesLastFirst) {
  race::GemGrid* grid = canvas->GemGrid.get();
  const int icons = static_cast<int>(grid->Gems.size());
  // A gem icon stands for 5, so this amount is worth four icons more than the grid has, and the
  // count stops at the grid's size.
  grid->UpdateGrid(5 * (icons + 4));
  EXPECT_EQ(grid->displayCount(), icons);
  grid->UpdateGrid(12);  // 2 whole pickups
  EXPECT_EQ(grid->displayCount(), 2);
  // 12 / 5 leaves two whole icons, so indexes 0 and 1 stay on and those from 2 upwards go dark.
  EXPECT_TRUE(grid->Gems[1]->activeSelf());
  EXPECT_FALSE(grid->Gems[2]->activeSelf());
  grid->UpdateGrid(0);
  for (auto& g : grid->Gems) EXPECT_FALSE(g->activeSelf());
  grid->Active = false;
  // 50 would be worth ten icons, but a grid that is not active ignores the update and stays at 0.
  grid->UpdateGrid(50);
  EXPECT_EQ(grid->displayCount(), 0);
}

TEST_F(CanvasTest, NameAndFlagOverrides) {
  canvas->FakeNameData = std::make_shared<race::FakeNameData>();
  // A single name makes the pick certain.
  canvas->FakeNameData->FakeNameList = {"Ana"};
  canvas->FakeNameData->FlagList = {"a.png", "b.png"};
  canvas->ForceAdminNameOverride("");
  EXPECT_EQ(canvas->playerName(), "Ana");
  canvas->ForceAdminNameOverride("Zed");
  EXPECT_EQ(human->Name, "Zed");
  // 7 lies beyond the two flags and is brought into range, giving index 1.
  canvas->ForceAdminFlagOverride(7);
  EXPECT_EQ(canvas->flagIndex(), 1);
  // The list is shared by all boards. It is dealt in order, so the second draw gives Q, and it is
  // cleared at the end to keep these names out of later tests.
  race::PlayerCanvas::ShuffledNames() = {"P", "Q"};
  canvas->ForceAdminNameOverride("");
  canvas->RandomizeNameAndFlag();
  canvas->RandomizeNameAndFlag();
  EXPECT_EQ(canvas->playerName(), "Q");
  race::PlayerCanvas::ShuffledNames().clear();
}

}  // namespace
