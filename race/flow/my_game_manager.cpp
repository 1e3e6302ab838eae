/*
 * Runs the scene's start-up and the timed hand-over from one level to the next. A forced change
 * stores the new number in SessionInfo and then calls NextLevel, which clears the scene at once
 * and leaves the rest to a delayed tween callback. The sequence is tagged with this game object,
 * and the forced changes look for that tag and give up while one is waiting.
 */
#include "race/flow/my_game_manager.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/platform/sdks.h"
#include "engine/tween/tween.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/progression_report.h"
#include "race/flow/session_info.h"
#include "race/flow/template_frame.h"

namespace race {

RACE_COMPONENT_DEFINE(MyGameManager)

void MyGameManager::Awake() {
  eng::Log::Info("GameController: Awake()");
  eng::Tweens::SetTweensCapacity(1500, 350);
  SessionInfo::Instance().Load();
  eng::Sdks::Analytics().Initialize();
  eng::Application::SetTargetFrameRate(60);
}

void MyGameManager::Start() { eng::Log::Info("GameController: Start()"); }

bool MyGameManager::transitionPending() const { return eng::Tweens::IsTweening(&gameObject()); }

void MyGameManager::NextLevel(bool noDelay) {
  eng::Log::Info("GameController: NextLevel()");
  GameEventManager::ClearLevel(noDelay);
  // The sequence carries this object as its id: that is how a pending transition is found.
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetId(&gameObject());
  // Even the short path waits 0.01 s, so the set-up never runs inside this call and the pending
  // sequence can be found in between.
  s.AppendInterval(noDelay ? 0.01f : 3.1f);
  s.AppendCallback([noDelay] {
    GameEventManager::SetupLevel(noDelay);
    GameEventManager::Reset();
    // The number is read when the callback fires, not when it was queued.
    ReportLevelStart(SessionInfo::Instance().LevelNumber);
    if (TemplateFrame* frame = CurrentTemplateFrame()) frame->OnNewGame();
  });
}

void MyGameManager::ForceLevelChange(int levelChangeAmount) {
  eng::Log::Info("GameController: ForceLevelChange({0})", levelChangeAmount);
  if (transitionPending()) return;
  SessionInfo::Instance().ForceLevelChange(levelChangeAmount);
  NextLevel(true);
}

void MyGameManager::ForceLevelChangeSpecific(int level) {
  eng::Log::Info("GameController: ForceLevelChange({0})", level);
  StopAllRoutines();
  if (transitionPending()) return;
  // The level must be stored before NextLevel, whose callback reads it from SessionInfo.
  SessionInfo::Instance().ForceLevelChangeSpecific(level);
  NextLevel(true);
}

void MyGameManager::Reset() {
  eng::Log::Info("GameController: Reset()");
  GameEventManager::Reset();
}

}  // namespace race
