// The canvas manager's screens (through the canvas animator), settings, sound switch and safe
// area, and its set-up.
#include "template/ui/canvas_manager.h"

#include "engine/core/application.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/gamestat.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"
#include "template/services/tutorial_manager.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/ui_menu_events.h"

namespace tpl {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// Fetched through the game on each call. The result is null before a game exists or while it has
// no interface controller, so callers test it.
CoreUIManager* CanvasManager::UIManager() const {
  CoreGameManager* game = CoreGameManager::Instance();
  return game ? game->UIManager.get() : nullptr;
}

// [SECTION] set-up

void CanvasManager::Awake() {
  if (eng::Transform* canvas = CanvasObject.get()) {
    // The safe-area panel must be the first child. It has to be known before Refresh below,
    // because ApplySafeArea records the area even without a panel, and an unchanged area is not
    // applied again.
    if (canvas->childCount() > 0) Panel = canvas->GetChild(0)->gameObject().GetComponent<eng::ui::RectTransform>();
    _animator = canvas->gameObject().GetComponent<eng::Animator>();
    if (eng::Animator* animator = _animator.get())
      animator->animationEvent.Subscribe(this, [this](const eng::AnimationEvent& e) { OnAnimationEvent(e); });
  }
  if (TutoObjectSpawned) TutoObjectSpawned->SetActive(false);
  // LastSafeArea starts as an all-zero rectangle, so a real safe area differs from it and is
  // fitted here, before the first Update.
  Refresh();
  StartRoutine(RoutineInit());
}

void CanvasManager::Update() { Refresh(); }

eng::Routine CanvasManager::RoutineInit() {
  // The statistics must exist too, or the listeners below would be lost without a word.
  co_await eng::WaitUntil{[] {
    return CoreGameManager::Instance() != nullptr && InfoGamestat::GetGameStat(EnumGamestatTypeStd::Score) != nullptr;
  }};
  // The listeners are added while no game is running. A game manager that disappears also ends
  // this wait, so the instance is fetched and tested again further down.
  co_await eng::WaitWhile{[] {
    CoreGameManager* game = CoreGameManager::Instance();
    return game && game->IsGameRunning();
  }};
  if (ListenToGameStats) {
    using T = EnumGamestatTypeStd;
    if (InfoGamestat* s = InfoGamestat::GetGameStat(T::LevelProgress))
      s->OnValueCurrentChanged.Subscribe(this, [this](float o, float n) { ChangedProgress(o, n); });
    // Level follows the persistent value, while the three other counters follow the current one.
    if (InfoGamestat* s = InfoGamestat::GetGameStat(T::Level))
      s->OnValueCurrentPersistentChanged.Subscribe(this, [this](float o, float n) { ChangedLevel(o, n); });
    if (InfoGamestat* s = InfoGamestat::GetGameStat(T::Score))
      s->OnValueCurrentChanged.Subscribe(this, [this](float o, float n) { ChangedScore(o, n); });
    if (InfoGamestat* s = InfoGamestat::GetGameStat(T::SoftCurrency))
      s->OnValueCurrentChanged.Subscribe(this, [this](float o, float n) { ChangedCurrency(o, n); });
  }
  co_await eng::WaitUntil{[] { return eng::Application::isPlaying(); }};
  CoreGameManager* game = CoreGameManager::Instance();
  // A saved volume above zero reads as on: 0.3 gives on, 0 gives off. Without a save manager the
  // switch keeps the state it has.
  if (game && game->SaveManager) _isSoundOn = game->SaveManager->VolumeSFX() > 0;
  ShowSoundIcon();
}

// [SECTION] screens

void CanvasManager::ShowScreenPlay(bool show) {
  eng::Log::Info(std::string("show play screen : ") + TrueFalse(show));
  if (StartObjectSpawned) {
    // Its hide clip switched it off last time: it comes back before the show clip plays.
    if (show) StartObjectSpawned->SetActive(true);
    // Hiding clears the flag and leaves the object active; AnimEventHidePlay switches it off once
    // the clip has ended, since doing it here would make the screen vanish before the clip plays.
    if (_animator) _animator->SetBool(kShowScreenPlay, show);
    return;
  }
  // Without a start screen, showing it counts as pressing play. OnClickPlay_TitleScreen leads
  // through HideStartScreen and ClickPlay back into this method with show false, where the nesting
  // ends.
  if (show) {
    if (CoreUIManager* ui = UIManager()) ui->OnClickPlay_TitleScreen();
  }
  ShowHeader(true);
}

void CanvasManager::ShowHeader(bool show) {
  if (_animator) _animator->SetBool(kShowHeader, show);
  // A header faded out must not take taps meant for the screen in front of it.
  if (HeaderBG) {
    if (auto* group = HeaderBG->GetComponent<eng::ui::CanvasGroup>()) group->interactable = group->blocksRaycasts = show;
  }
}

bool CanvasManager::ShowScreenEnd(bool show, bool success) {
  eng::Log::Info(std::string("show end screen : ") + TrueFalse(show));
  // Without an end screen, show leads through HideDeathScreen and ClickContinue back here with
  // show false, and that inner call brings the header back. The false result tells ShowDeathScreen
  // not to pause.
  if (!EndObjectSpawned) {
    if (show) {
      if (CoreUIManager* ui = UIManager()) ui->HideDeathScreen();
    } else {
      ShowHeader(true);
    }
    return false;
  }
  ShowHeader(false);
  if (_animator) _animator->SetBool(kShowScreenEnd, show);
  if (show) {
    EndObjectSpawned->SetActive(true);
    eng::Transform& end = EndObjectSpawned->transform();
    // The order of the end screen's children matters: child 1 is switched on for a failure, child
    // 2 for a success. The count is tested first, so a screen with fewer children appears without
    // that part.
    if (!success && end.childCount() > 1) end.GetChild(1)->gameObject().SetActive(true);
    if (success && end.childCount() > 2) end.GetChild(2)->gameObject().SetActive(true);
  }
  return true;
}

// Showing activates the object at once, while hiding leaves it active until AnimEventHideTuto, so
// that the hide clip stays visible. The tutorial manager, if there is one, is told both times.
void CanvasManager::ShowTuto(bool show) {
  CoreGameManager* game = CoreGameManager::Instance();
  TutorialManager* tutos = game ? game->TutoManager.get() : nullptr;
  if (show) {
    if (_animator) {
      _animator->SetBool(kShowTuto, true);
      _animator->SetInteger(kShowTutoID, static_cast<int>(TypeTuto));
    }
    if (TutoObjectSpawned) TutoObjectSpawned->SetActive(true);
    if (tutos) tutos->ShowTutoPopup();
    return;
  }
  if (_animator) _animator->SetBool(kShowTuto, false);
  if (tutos) tutos->OnHideCurrentTutoPopup();
  ShowHeader(true);
}

void CanvasManager::ShowSettings() {
  if (SettingsScreen) SettingsScreen->SetActive(true);
  CoreGameManager* game = CoreGameManager::Instance();
  if (game) game->TogglePause(true, false);
  SendEnterMenu(game, "settings");
}

void CanvasManager::HideSettings() {
  if (SettingsScreen) SettingsScreen->SetActive(false);
  CoreGameManager* game = CoreGameManager::Instance();
  if (game) game->TogglePause(false, false);
  SendExitMenu(game, "settings");
}

void CanvasManager::ClickPlay() {
  ShowScreenPlay(false);
  // Disabled has the value -1, which ShowTuto would otherwise hand to the animator as a tutorial
  // ID.
  if (TypeTuto != TutoType::Disabled) ShowTuto(true);
  ShowHeader(true);
}

void CanvasManager::ClickSound() {
  // The flag and the icon change even when there is no game to pass the volume to. The switch
  // sends just two volumes, 1 and 0.
  _isSoundOn = !_isSoundOn;
  ShowSoundIcon();
  const float volume = _isSoundOn ? 1.0f : 0.0f;
  CoreGameManager* game = CoreGameManager::Instance();
  if (!game) return;
  // The sound manager saves the volume and sets the mixer, so the switch is heard at once.
  if (game->SoundManager)
    game->SoundManager->OnChangeVolumeSFX(volume);
  else if (game->SaveManager)
    game->SaveManager->SetVolumeSFX(volume);
}

void CanvasManager::ShowSoundIcon() {
  if (SoundIcon) SoundIcon->sprite = _isSoundOn ? SoundOn : SoundOff;
}

void CanvasManager::AnimEventHidePlay() {
  if (StartObjectSpawned) StartObjectSpawned->SetActive(false);
}
void CanvasManager::AnimEventHideEnd() {
  if (EndObjectSpawned) EndObjectSpawned->SetActive(false);
}
void CanvasManager::AnimEventHideTuto() {
  if (TutoObjectSpawned) TutoObjectSpawned->SetActive(false);
}

void CanvasManager::OnAnimationEvent(const eng::AnimationEvent& e) {
  // The clips give their callback as text, so these strings must stay equal to the names in the
  // clips; renaming a method here does not rename the event. Other events are ignored.
  if (e.functionName == "AnimEventHidePlay") AnimEventHidePlay();
  else if (e.functionName == "AnimEventHideEnd") AnimEventHideEnd();
  else if (e.functionName == "AnimEventHideTuto") AnimEventHideTuto();
}

// [SECTION] safe area

void CanvasManager::Refresh() {
  // Runs every frame, but the panel is refitted and the log written only when one of the four
  // values differs.
  const eng::Rect safe = GetSafeArea();
  const eng::Rect& last = LastSafeArea;
  if (safe.x != last.x || safe.y != last.y || safe.width != last.width || safe.height != last.height)
    ApplySafeArea(safe);
}

void CanvasManager::ApplySafeArea(const eng::Rect& r) {
  LastSafeArea = r;
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  // Anchors are fractions of the full screen, so pixels are divided by its size, and a zero size
  // is skipped. On a 1080 x 2400 screen, a safe area at y 60 with height 2220 gives anchorMin.y 60
  // / 2400 = 0.025 and anchorMax.y 2280 / 2400 = 0.95.
  if (eng::ui::RectTransform* panel = Panel.get(); panel && w > 0 && h > 0) {
    panel->anchorMin = eng::Vec2(r.x / w, r.y / h);
    panel->anchorMax = eng::Vec2((r.x + r.width) / w, (r.y + r.height) / h);
  }
  eng::Log::Info("New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents w={5}, h={6}",
                 gameObject().name(), r.x, r.y, r.width, r.height, eng::Screen::width(), eng::Screen::height());
  // The effect camera takes the full screen width in pixels, not the width of the safe area.
  if (eng::Camera* camera = EffectCamera.get()) camera->orthographicSize = w;
}

}  // namespace tpl
