/*
 * Keeps a gate's price, arms and blocking layer together. Init and Reset set the price and end in
 * Setup, which assigns the owner and makes the volume solid. Each Pay lowers the price and turns
 * the arms a little; the step that brings it to zero or below calls Open, which swings them fully
 * and changes the layer.
 */
#include "race/money/toll.h"

#include "engine/tween/tween.h"
#include "race/flow/player_visual_data.h"
#include "race/flow/tweakables.h"
#include "race/money/toll_till.h"
#include "race/physics_layers.h"

namespace race {

RACE_COMPONENT_DEFINE(Toll)

float Toll::UnlockSpeed() const { return Tweakables::Current().UnlockSpeed; }

void Toll::Init(int filterId, const std::shared_ptr<PlayerVisualData>& data, int cost) {
  _priceToOpen = cost;
  SetRemainingPrice(cost);
  Setup(filterId, data);
}

void Toll::Reset(int filterId, const std::shared_ptr<PlayerVisualData>& data, int cost) {
  for (size_t i = 0; i < Pivots.size() && i < _closedStates.size(); ++i) {
    if (!Pivots[i]) continue;
    // A turn still running would move the arm away from the closed pose set next.
    eng::Tweens::Kill(Pivots[i].get());
    Pivots[i]->transform().SetLocalEulerAngles(_closedStates[i]);
  }
  if (cost >= 0) {
    _priceToOpen = cost;
    SetRemainingPrice(cost);
  }
  Setup(filterId, data);
}

void Toll::Setup(int filterId, const std::shared_ptr<PlayerVisualData>& data) {
  _filterId = filterId;
  if (TollTill) TollTill->Setup(data.get());
  for (size_t i = 0; i < TollModelsPerPlayer.size(); ++i)
    if (TollModelsPerPlayer[i]) TollModelsPerPlayer[i]->SetActive(static_cast<int>(i) == filterId);
  // Only remembered here; the collider stays on the solid layer until Open applies this one.
  _filterLayer = data ? data->FilterLayer : 0;
  if (FilterCollider) FilterCollider->SetLayer(Layers::SolidLayer());
}

void Toll::SetRemainingPrice(int value) {
  _remainingPrice = value;
  if (TollTill) TollTill->UpdatePrice(value);
}

void Toll::Pay(int amount) {
  // The price drops first, so the share below includes this step: 5 paid of 20 gives 0.25, and an
  // arm that opens to 90 degrees turns to 5.625.
  SetRemainingPrice(_remainingPrice - amount);
  // The paid share turns the arms through up to a quarter of their open angle, one step per tween.
  const float paid = _priceToOpen > 0
                         ? static_cast<float>(_priceToOpen - _remainingPrice) / static_cast<float>(_priceToOpen)
                         : 1.0f;
  const float speed = UnlockSpeed();
  // Matches the wallet's wait between payments when the speed is positive, so an arm arrives about
  // when the next step starts.
  const float duration = speed > 0.0f ? 1.0f / speed : 0.0f;
  for (size_t i = 0; i < Pivots.size() && i < _openStates.size(); ++i) {
    if (!Pivots[i]) continue;
    eng::Tweens::LocalRotate(Pivots[i]->transform(), _openStates[i] * 0.25f * paid, duration)
        .SetEase(eng::Ease::Linear);
  }
  if (_remainingPrice <= 0) Open();
}

void Toll::Open() {
  for (size_t i = 0; i < Pivots.size() && i < _openStates.size(); ++i) {
    if (!Pivots[i]) continue;
    // Pay has just started a turn towards a quarter of the angle at most; it must end so that it
    // does not compete with the full swing.
    eng::Tweens::Kill(Pivots[i].get());
    eng::Tweens::LocalRotate(Pivots[i]->transform(), _openStates[i], 0.5f).SetEase(eng::Ease::OutSine);
  }
  if (FilterCollider) FilterCollider->SetLayer(_filterLayer);
}

void Toll::Close() {
  for (size_t i = 0; i < Pivots.size() && i < _closedStates.size(); ++i) {
    if (!Pivots[i]) continue;
    eng::Tweens::Kill(Pivots[i].get());
    eng::Tweens::LocalRotate(Pivots[i]->transform(), _closedStates[i], 0.5f).SetEase(eng::Ease::InOutSine);
  }
}

}  // namespace race
