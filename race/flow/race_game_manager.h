// The race's own manager under the template's frame: when a race is under way, whether the
// player plays, where the human is, and the calls the race's flow makes into the frame.
#pragma once

#include "eventkit/manager/event_sources.h"
#include "race/flow/race_component.h"
#include "race/flow/template_frame.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/event_kit_seams.h"

namespace race {

class RaceCameraManager;

class RaceGameManager : public tpl::BaseGameManager, public TemplateFrame, public eventkit::SavedLevelSource {
  RACE_COMPONENT(RaceGameManager)
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // [SECTION] the game contract
  /// Play time runs only while a race is under way (first touch to result).
  bool IsGameRunning() const override { return _raceUnderWay; }
  /// The race's screen manager (found in the scene on first use when not given).
  tpl::BaseUIManager* GetUIManager() override;
  /// The race's camera manager on the main camera.
  tpl::BaseCameraManager* GetCameraManager() override;
  /// The level is already built by the race's own flow: only the template's level is brought in
  /// line with the race's, and never a call back into the flow (which would start another
  /// transition).
  eng::Routine ctrn_NewGame() override;
  /// Levels never end.
  int GetNbMaxLevel() override { return 0; }
  void DoUpdate() override {}
  /// The player plays once the frame has loaded: the start-up's own load and reset are not play.
  bool IsPlayerPlaying() const override;
  eng::Vec3 PosChar() const override;
  /// The race's saved level: a result is told before the race moves its number on.
  int SavedLevelNumber() const override;

  // [SECTION] the race's calls
  void OnNewGame() override;
  void CompletedLevel(int levelNumber) override;
  void FailedLevel(int levelNumber) override;
  void SaveAllToLocalSave() override;

  bool raceUnderWay() const { return _raceUnderWay; }

  eng::ObjectRef<RaceCameraManager> CameraManager;
  eng::ObjectRef<tpl::BaseUIManager> UIManager;

 private:
  void StartNewGame();
  bool _raceUnderWay = false;
  bool _resultSinceNewGame = false;
  bool _newGameStartedByReset = false;
};

/// The template's root for the race's scene, with a RaceGameManager as its game-specific
/// manager; the kit's parts as given, or the kit's own objects behind them with `buildEventKit`.
RaceGameManager* BuildRaceTemplateFrame(tpl::EventKitParts kit, bool buildEventKit = false);

}  // namespace race
