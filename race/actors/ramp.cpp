#include "race/actors/ramp.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "race/flow/tweakables.h"
#include "race/money/money_pickup_distributor.h"

namespace race {

RACE_COMPONENT_DEFINE(Ramp)

void Ramp::Init() { Reset(); }

void Ramp::Reset() {
  eng::Vec3 p = transform().localPosition();
  p.x = eng::Random::Range(-9.0f, 9.0f);
  transform().SetLocalPosition(p);
  ++countSinceLastDiamondRamp;
  const TweakablesData& t = Tweakables::Current();
  // The draw comes first so the random sequence does not depend on the counter.
  const bool lucky = eng::Random::value() < t.ProbabilityOfRampDiamonds;
  if (lucky || countSinceLastDiamondRamp >= 3) {
    AddDiamonds(t.DiamondsPerRamp + 2, 5.0f, 2.0f);
    countSinceLastDiamondRamp = 0;
  }
}

void Ramp::AddDiamonds(int n, float p, float q) {
  MoneyPickupDistributor* d = MoneyPickupDistributor::Instance();
  if (!d) {
    eng::Log::Error("Ramp: no money distributor in the scene for the ramp's pickups");
    return;
  }
  if (n < 3 || p <= 0.0f) return;
  const eng::Vec3 start = transform().position() + eng::Vec3(0, 3, 3);
  // The two end points of the arc are left out: they would sit on the ramp and the water.
  for (int i = 1; i <= n - 2; ++i) {
    const float c = static_cast<float>(i) / static_cast<float>(n - 1);
    const float dd = 2.0f * p * c - p;
    d->SpawnExtra(start + eng::Vec3(0, q - q * dd * dd / (p * p), 2.0f * p * c), eng::Vec3(0.0f), 4.0f);
  }
}

}  // namespace race
