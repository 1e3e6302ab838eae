// The board floating over a racer: its wallet amount ("$35") on a background of its colour,
// a row of gem icons, the rising gain counter, and a name and flag that the game leaves unset.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Camera;
class MeshRenderer;
class SpriteRenderer;
class WorldText;
}  // namespace eng

namespace race {

class GemGrid;
class PersonManager;
class PlayerCanvasCounter;
struct FakeNameData;
struct PlayerVisualData;

/// Board above a racer; follows the racer's body and always faces the camera.
class PlayerCanvas : public eng::Behaviour {
  RACE_COMPONENT(PlayerCanvas)
 public:
  /// One identifier for every board's shake, so an emptied wallet also ends the others' shakes.
  static constexpr int kShakeId = 144298;

  eng::ObjectRef<eng::WorldText> WalletWealthText;
  eng::ObjectRef<eng::MeshRenderer> Background;
  eng::ObjectRef<race::GemGrid> GemGrid;
  eng::ObjectRef<race::PlayerCanvasCounter> PlayerCanvasCounter;
  eng::ObjectRef<eng::WorldText> PlayerNameText;
  eng::ObjectRef<eng::SpriteRenderer> PlayerFlag;
  std::shared_ptr<race::FakeNameData> FakeNameData;
  /// Height of the board above the racer's body, in world units.
  float Height = 3.1f;

  /// Builds the board's parts when none were assigned (the course builder adds a bare board).
  void Awake() override;
  /// Remembers the owner, listens to its wallet, tints the background, shows "$0".
  void Init(const std::shared_ptr<PlayerVisualData>& data, PersonManager* owner);
  /// Scale 1, "$0", counter back to rest (before the wallet is emptied).
  void Reset();
  void Show();
  void Hide();
  bool shown() const { return _shown; }
  /// The wallet handler: text, shake or punch, gem icons, gain counter.
  void UpdateWalletAmount(int amount, int delta);

  /// Shows `forcedName`, or a random name of the list when it is empty.
  void ForceAdminNameOverride(const std::string& forcedName);
  /// Clamps to [-1, flag count - 1]; 0 or more shows that flag.
  void ForceAdminFlagOverride(int forcedFlagIndex);
  /// The forced name or the next shuffled one; the forced flag or a random one.
  void RandomizeNameAndFlag();
  void HidePlayerName(bool) {}

  /// The names handed out in order by RandomizeNameAndFlag, shared by every board.
  static std::vector<std::string>& ShuffledNames() { return _shuffledNames; }

  const std::string& walletText() const;
  const std::string& playerName() const { return _name; }
  int flagIndex() const { return _flagIndex; }
  PersonManager* owner() const { return _owner.get(); }

  void LateUpdate() override;

 private:
  void BuildParts();
  void ShowName(const std::string& name);
  void ShowFlag(int index);

  eng::ObjectRef<PersonManager> _owner;
  eng::ObjectRef<eng::Camera> _camera;
  eng::ObjectRef<eng::GameObject> _subscribedWallet;
  eng::SubscriptionId _walletSub = 0;
  std::string _forceUaNameOverride;
  int _forceUaFlagOverride = -1;
  std::string _name;
  int _flagIndex = -1;
  bool _shown = true;
  static inline std::vector<std::string> _shuffledNames;
  static inline bool _gotNames = false;
  static inline int _index = 0;
};

}  // namespace race
