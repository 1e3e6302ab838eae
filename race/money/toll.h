// A toll gate owned by one racer: it blocks the way until its owner has paid its price.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"

#include <memory>
#include <vector>

namespace race {

class TollTill;
struct PlayerVisualData;

/// A gate (base of the zone gates and the end doors).
class Toll : public eng::Behaviour {
  RACE_COMPONENT(Toll)
 public:
  /// The moving arms with their open and closed local rotations (Euler degrees).
  std::vector<eng::ObjectRef<eng::GameObject>> Pivots;
  std::vector<eng::Vec3> _openStates;
  std::vector<eng::Vec3> _closedStates;
  /// One look per filter id; only the owner's is shown.
  std::vector<eng::ObjectRef<eng::GameObject>> TollModelsPerPlayer;
  /// Object of the blocking volume; its layer decides whom it blocks.
  eng::ObjectRef<eng::GameObject> FilterCollider;
  eng::ObjectRef<race::TollTill> TollTill;
  /// A point beyond the gate and the point in front where the AI pays.
  eng::ObjectRef<eng::GameObject> OtherSide;
  eng::ObjectRef<eng::GameObject> AiTarget;

  int RemainingPrice() const { return _remainingPrice; }
  bool IsOpen() const { return _remainingPrice <= 0; }
  int FilterId() const { return _filterId; }
  int priceToOpen() const { return _priceToOpen; }
  int filterLayer() const { return _filterLayer; }
  /// Payment steps per second.
  virtual float UnlockSpeed() const;

  virtual void Init(int filterId, const std::shared_ptr<PlayerVisualData>& playerVisualData, int cost);
  /// Snaps the arms closed; a cost >= 0 restores the price, a negative one keeps it.
  virtual void Reset(int filterId, const std::shared_ptr<PlayerVisualData>& playerVisualData, int cost);
  /// One payment step of `amount`; opens the gate when the price is paid.
  void Pay(int amount);

 private:
  void Setup(int filterId, const std::shared_ptr<PlayerVisualData>& playerVisualData);
  void SetRemainingPrice(int value);
  void Open();
  void Close();

  int _remainingPrice = 0;
  int _priceToOpen = 0;
  int _filterId = 0;
  int _filterLayer = 0;
};

}  // namespace race
