#include "race/flow/race_game_manager.h"

#include "template/ui/base_ui_manager.h"

#include "race/actors/person_manager.h"
#include "race/actors/stickman_controller.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/race_camera_manager.h"
#include "race/flow/session_info.h"
#include "engine/render/camera.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/services/core_data.h"

namespace race {

RACE_COMPONENT_DEFINE(RaceGameManager)

namespace {
tpl::CoreGameManager* Frame() { return tpl::CoreGameManager::Instance(); }
}  // namespace

void RaceGameManager::Awake() {
  eng::ObjectRef<RaceGameManager> self(this);
  SetTemplateFrameProvider([self]() -> TemplateFrame* { return self.get(); });
  GameEventManager::OnPlay.Subscribe(this, [this] { _raceUnderWay = true; });
  GameEventManager::OnResult.Subscribe(this, [this](bool) {
    _raceUnderWay = false;
    _resultSinceNewGame = true;
  });
  // Every race is a game: the reset after a result starts the template's next one.
  GameEventManager::OnReset.Subscribe(this, [this] {
    _raceUnderWay = false;
    _newGameStartedByReset = _resultSinceNewGame;
    if (_resultSinceNewGame) StartNewGame();
  });
}

void RaceGameManager::Start() {
  if (tpl::CoreGameManager* frame = Frame()) StartRoutine(routineLoadAtStart(frame));
}

void RaceGameManager::OnDestroy() {
  if (CurrentTemplateFrame() == this) SetTemplateFrameProvider(nullptr);
}

eng::Routine RaceGameManager::ctrn_NewGame() {
  // The race's saved level is the one the player sees; the template's level follows it, also
  // after forced level changes or a lost preferences file.
  tpl::InfoGamestat::SetNewValuePersistent(tpl::EnumGamestatTypeStd::Level, SessionInfo::Instance().LevelNumber);
  co_return;
}

bool RaceGameManager::IsPlayerPlaying() const {
  tpl::CoreGameManager* frame = GameCore() ? GameCore() : Frame();
  return frame && frame->hasGameLoaded();
}

eng::Vec3 RaceGameManager::PosChar() const {
  PlayerTracker* tracker = PlayerTracker::Instance();
  PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  if (!human) return eng::Vec3(0.0f);
  return human->StickmanController ? human->StickmanController->transform().position() : human->transform().position();
}

int RaceGameManager::SavedLevelNumber() const { return SessionInfo::Instance().LevelNumber; }

void RaceGameManager::StartNewGame() {
  _resultSinceNewGame = false;
  if (tpl::CoreGameManager* frame = Frame()) frame->OnNewGame();
}

void RaceGameManager::OnNewGame() {
  // The between-level transition raised a hub reset just before: that one already started
  // the game when a result came first.
  if (_newGameStartedByReset) {
    _newGameStartedByReset = false;
    return;
  }
  StartNewGame();
}

void RaceGameManager::CompletedLevel(int levelNumber) {
  _raceUnderWay = false;
  _resultSinceNewGame = true;
  if (tpl::CoreGameManager* frame = Frame()) frame->CompletedLevel(levelNumber);
}

void RaceGameManager::FailedLevel(int) {
  _raceUnderWay = false;
  _resultSinceNewGame = true;
  tpl::CoreGameManager* frame = Frame();
  if (!frame) return;
  frame->FailedLevel();
  // The race's level moves on after a loss too; the template's level counter follows it.
  tpl::InfoGamestat::AddToValueCurrent(tpl::EnumGamestatTypeStd::Level, 1.0f);
  tpl::InfoGamestat::SetNewValueCurrent(tpl::EnumGamestatTypeStd::LevelProgress, 0.0f);
}

void RaceGameManager::SaveAllToLocalSave() {
  tpl::CoreGameManager* frame = Frame();
  tpl::CoreData* data = frame ? frame->CoreData.get() : nullptr;
  if (!data) return;
  // A save in mid-race (the haptics switch) writes the statistics but leaves the race's
  // values running; the saves at a result, at banking and at a level change end the game.
  if (_raceUnderWay) data->SaveAllToLocalSaveKeepingGame();
  else data->SaveAllToLocalSave();
}

tpl::BaseCameraManager* RaceGameManager::GetCameraManager() { return CameraManager.get(); }

tpl::BaseUIManager* RaceGameManager::GetUIManager() {
  if (!UIManager) UIManager = eng::FindObjectOfType<tpl::BaseUIManager>();
  return UIManager.get();
}

RaceGameManager* BuildRaceTemplateFrame(tpl::EventKitParts kit, bool buildEventKit) {
  auto* manager = eng::GameObject::Create("RaceGameManager")->AddComponent<RaceGameManager>();
  // The camera manager first: the frame's culling aims at its camera.
  auto* camera = eng::GameObject::Create("CameraManager")->AddComponent<RaceCameraManager>();
  camera->CamCurrent = eng::Camera::main();
  manager->CameraManager = camera;
  tpl::BuildTemplateFrame({.gameManagerSpecific = manager,
                           .eventKit = std::move(kit),
                           .buildEventKit = buildEventKit,
                           .savedLevel = manager});
  return manager;
}

}  // namespace race
