// Money effects in the 3D world: a diamond flying from a paying racer to its gate's price board,
// and the coin shower from the human to the on-screen bank (development key S).
#pragma once

#include "race/flow/scene_singleton.h"
#include "engine/core/random.h"

#include <memory>
#include <vector>

namespace eng::ui {
class RectTransform;
}

namespace race {

struct PlayerVisualData;

/// Scene singleton of the money effects; both pools are filled when it wakes.
class MoneyFx : public SceneSingleton<MoneyFx> {
  RACE_COMPONENT(MoneyFx)
 public:
  /// Size of each of the two pools.
  int ParticleCoint = 25;
  /// The diamond copied into the pools (a model with its renderer in a child); made when unset.
  eng::ObjectRef<eng::GameObject> DiamondTemplate;
  /// The on-screen bank the shower flies to.
  eng::ObjectRef<eng::ui::RectTransform> BankUi;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// One diamond from `from` to `to` in the racer's diamond material (the oldest is reused
  /// once all of the pool fly).
  void Transfer(const eng::Vec3& from, const eng::Vec3& to, const std::shared_ptr<PlayerVisualData>& data);
  /// `count` transfers at once (the wallet pays one per step).
  void Transfer(int count, const eng::Vec3& from, const eng::Vec3& to, const std::shared_ptr<PlayerVisualData>& data);
  /// Coin shower from the human to the bank (reverse: bank to human).
  void Collect(int count, bool reverse);
  /// Coin shower of max(min(pool, count), 10) diamonds between two world points.
  void Collect(int count, const eng::Vec3& startPos, const eng::Vec3& endPos);
  void OnCollectCoins(int count) { Collect(count, false); }
  void OnSpendCoins(int count) { Collect(count, true); }

  int transfers() const { return transfers_; }
  const std::vector<eng::ObjectRef<eng::GameObject>>& transferPool() const { return _diamondAdhoc; }
  const std::vector<eng::ObjectRef<eng::GameObject>>& showerPool() const { return _coinShower; }
  int adhocCounter() const { return _adhocCounter; }

 private:
  void FillPool(std::vector<eng::ObjectRef<eng::GameObject>>& pool, const char* name);
  bool BankPoint(eng::Vec3& out) const;

  std::vector<eng::ObjectRef<eng::GameObject>> _coinShower;
  std::vector<eng::ObjectRef<eng::GameObject>> _diamondAdhoc;
  int _adhocCounter = 0;
  int transfers_ = 0;
  // Effects draw from their own generator so they never shift the race's random sequence.
  eng::Random::Generator _rng{0x5eed};
};

}  // namespace race
