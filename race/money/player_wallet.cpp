/*
 * Holds one racer's balance and sends every change through SetBalance, which tells the listeners
 * and resizes the bags. Entering a toll starts PayAtToll, which moves one pickup's worth per step
 * from the wallet to the toll until it opens; leaving stops it. Rob turns the balance into loose
 * pickups before emptying it.
 */
#include "race/money/player_wallet.h"

#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "race/actors/person_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/tweakables.h"
#include "race/money/money_fx.h"
#include "race/money/money_pickup_distributor.h"
#include "race/money/toll.h"
#include "race/money/toll_till.h"
#include "race/screens/haptic_controller.h"

#include <algorithm>

namespace race {

RACE_COMPONENT_DEFINE(PlayerWallet)

void PlayerWallet::Init(PersonManager* personManager) { _personManager = personManager; }

bool PlayerWallet::IsHuman() const { return _personManager && _personManager->IsHuman(); }

void PlayerWallet::Reset() {
  SetBalance(0);
  _atToll = false;
  StopAllRoutines();
}

void PlayerWallet::SetBalance(int value) {
  const int old = balance;
  balance = value;
  // Raised after the write, so a handler that reads Balance() gets the new value; it is also
  // raised with a change of 0.
  OnWealthUpdated.Raise(value, value - old);
  // Grows from 1 to 3 and stops at a balance of 200: 100 gives 2.
  const float scale = 1.0f + 2.0f * std::clamp(static_cast<float>(balance) / 200.0f, 0.0f, 1.0f);
  for (auto& bag : BagsToScale)
    if (bag) eng::Tweens::Scale(bag->transform(), scale, 0.1f).SetEase(eng::Ease::Linear);
}

void PlayerWallet::OnPickup() { Transact(Tweakables::Current().ValueOfGemPickup); }

void PlayerWallet::Transact(int amount) {
  if (IsHuman()) HapticController::Haptic(eng::HapticType::LightImpact, 0.0f);
  SetBalance(balance + amount);
}

void PlayerWallet::Rob() {
  if (IsHuman()) HapticController::Haptic(eng::HapticType::HeavyImpact, 0.0f);
  const int v = Tweakables::Current().ValueOfGemPickup;
  // Runs before the balance is cleared, as the count comes from it. The division drops the
  // remainder: 37 at 5 each throws 7 pickups. The test v > 0 guards the division.
  if (MoneyPickupDistributor* d = MoneyPickupDistributor::Instance(); d && _personManager && v > 0)
    d->Explode(balance / v, _personManager->PlayerPosition());
  SetBalance(0);
  OnRobbed.Raise();
}

void PlayerWallet::ChangeAtTollState(Toll* toll, bool flag) {
  _atToll = flag;
  if (flag) {
    if (toll) StartRoutine(PayAtToll(toll));
  } else {
    StopAllRoutines();
  }
}

eng::Routine PlayerWallet::PayAtToll(eng::ObjectRef<Toll> toll) {
  for (;;) {
    if (!toll || toll->IsOpen()) co_return;
    const int v = Tweakables::Current().ValueOfGemPickup;
    // Too little money does not end the routine: it tries again after the wait, so payment resumes
    // once the racer has picked up enough.
    if (balance < v) {
      OnNotEnoughCash.Raise();
    } else {
      toll->Pay(v);
      Transact(-v);
      if (toll->IsOpen()) OnTollOpen.Raise();
      MoneyFx* fx = MoneyFx::Instance();
      if (fx && _personManager && toll->TollTill && toll->TollTill->TollPriceText)
        fx->Transfer(1, _personManager->PlayerPosition() + eng::Vec3(0, 1.5f, 0),
                     toll->TollTill->TollPriceText->transform().position(), _personManager->PlayerVisualData);
    }
    // The handlers run above may have destroyed the toll, so it is tested before its speed is
    // read.
    if (!toll) co_return;
    const float speed = toll->UnlockSpeed();
    co_await eng::WaitForSeconds{speed > 0.0f ? 1.0f / speed : 0.1f};
  }
}

void PlayerWallet::Update() {
  // Play-testing keys; a build without a keyboard never sees them.
  if (eng::Input::GetKeyDown(eng::KeyCode::L)) Rob();
  if (eng::Input::GetKeyDown(eng::KeyCode::A) && IsHuman())
    for (int i = 0; i < 5; ++i) OnPickup();
}

}  // namespace race
