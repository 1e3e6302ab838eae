// The template's screen-space interface: the header (level bar, score, coins), the start,
// tutorial and end screens shown through the canvas's animator, the settings screen with its
// sound switch, and the fitting of everything into the device's safe area. Counters never jump:
// each change counts up over one second with a small pulse.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/ui/draw_list.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class Camera;
struct AnimationEvent;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace eng

namespace tpl {

class CoreUIManager;

enum class TutoType { Disabled = -1, Sling = 0, Tap = 1, SwipeSide = 2, SwipeAround = 3 };
/// Which counter a count-up animates.
enum class UpdateType { Score = 0, Progress = 1, Resources = 2, Level = 3 };

class CanvasManager : public eng::Behaviour {
  ENGINE_COMPONENT(CanvasManager)
 public:
  // The canvas animator's parameters.
  static constexpr const char* kShowScreenPlay = "ShowScreenPlay";
  static constexpr const char* kShowHeader = "ShowHeader";
  static constexpr const char* kShowScreenEnd = "ShowScreenEnd";
  static constexpr const char* kShowTuto = "ShowTuto";
  static constexpr const char* kShowTutoID = "ShowTutoID";

  // [SECTION] set-up (assigned when the interface is built)
  /// The canvas: its first child is the safe-area panel, and it carries the animator.
  eng::ObjectRef<eng::Transform> CanvasObject;
  std::vector<eng::ObjectRef<eng::GameObject>> LevelBars, Tutos;
  /// 0: bar with fill; 1: numbers only; 2: numbers with the score inside; 3: fill, no numbers.
  int LevelBarType = 0;
  eng::ObjectRef<eng::GameObject> LevelBarObject, LevelBar;
  TutoType TypeTuto = TutoType::Tap;
  eng::ObjectRef<eng::GameObject> BlackBars, BlackBarsBottom, Retry, HeaderBG, Coins, SettingsButton;
  eng::ObjectRef<eng::ui::Image> SoundIcon;
  std::shared_ptr<eng::ui::Sprite> SoundOff, SoundOn;
  eng::Color AccentColor{1, 0.75f, 0.1f, 1}, SecondaryColor{0.2f, 0.6f, 1, 1}, TertiaryColor{1, 1, 1, 1};
  bool StartScreen = true, TutoScreen = true, EndScreen = true;
  eng::ObjectRef<eng::GameObject> StartObjectSpawned, TutoObjectSpawned, EndObjectSpawned;
  eng::ObjectRef<eng::GameObject> SettingsScreen;
  eng::ObjectRef<eng::ui::RectTransform> Interactive, NonInteractive;
  eng::ObjectRef<eng::ui::Image> ExitSettingsButton, SoundBG, SettingsWindow;
  eng::ObjectRef<eng::ui::RectTransform> Panel;
  eng::Rect LastSafeArea{0, 0, 0, 0};
  eng::ObjectRef<eng::Camera> EffectCamera;
  bool ListenToGameStats = true;
  /// False shows the core game manager's real level instead of the value written.
  bool DisplayRealLevel = true;

  eng::GameObject* ScoreObject() const { return _scoreObject.get(); }
  void SetScoreObject(eng::GameObject* o) { _scoreObject = o; }

  // [SECTION] counters
  int Score() const { return _score; }
  void SetScore(int value);
  int Resources() const { return _resources; }
  void SetResources(int value);
  int Level() const { return _level; }
  void SetLevel(int value);
  float Progress() const { return _progress; }
  void SetProgress(float value);
  /// Shows the statistics' current values.
  void Reset();
  void ChangedLevel(float oldValue, float newValue);
  void ChangedScore(float oldValue, float newValue);
  void ChangedProgress(float oldValue, float newValue);
  void ChangedCurrency(float oldValue, float newValue);

  // [SECTION] screens
  void ShowScreenPlay(bool show);
  void ShowHeader(bool show);
  /// False when the set-up has no end screen (the death screen is then hidden again at once).
  bool ShowScreenEnd(bool show, bool success);
  void ShowTuto(bool show);
  void HideTuto() { ShowTuto(false); }
  void ShowSettings();
  void HideSettings();
  void ClickPlay();
  void ClickContinue() { ShowScreenEnd(false, true); }
  void ClickSound();
  bool IsSoundOn() const { return _isSoundOn; }
  // Called by the screens' hide clips at their end.
  void AnimEventHidePlay();
  void AnimEventHideEnd();
  void AnimEventHideTuto();

  // [SECTION] safe area
  eng::Rect GetSafeArea() const { return eng::Screen::safeArea(); }
  void ApplySafeArea(const eng::Rect& r);
  void Refresh();

  eng::Animator* CanvasAnimator() const { return _animator.get(); }
  /// Whether a count-up of that counter is running.
  bool IsCounting(UpdateType type) const;

  void Awake() override;
  void Update() override;

 private:
  eng::Routine RoutineInit();
  eng::Routine UpdateText(eng::ObjectRef<eng::ui::Text> text, float from, float to, UpdateType type);
  eng::Routine UpdateImage(eng::ObjectRef<eng::ui::Image> image, float from, float to);
  void OnAnimationEvent(const eng::AnimationEvent& e);
  void ShowSoundIcon();
  void FindScoreText();
  void FindLevelTexts();
  void FindCoins();
  void FindProgressFill();
  CoreUIManager* UIManager() const;

  int _score = 0, _resources = 0, _level = 0;
  float _progress = 0;
  eng::ObjectRef<eng::ui::Text> _scoreText, _resourceText, _levelCurrentText, _levelNextText;
  eng::ObjectRef<eng::ui::RectTransform> _resourceImage;
  eng::ObjectRef<eng::ui::Image> _progressFill;
  eng::RoutineHandle _scoreRoutine, _resourcesRoutine, _levelRoutine, _progressRoutine;
  eng::ObjectRef<eng::GameObject> _scoreObject;
  eng::ObjectRef<eng::Animator> _animator;
  bool _isSoundOn = true;
};

}  // namespace tpl
