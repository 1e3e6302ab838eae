// The canvas manager's counters: the header's count-ups and the progress fill.
#include "template/ui/canvas_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/curve_manager.h"
#include "template/services/gamestat.h"

#include <cmath>

namespace tpl {

namespace {

template <class T>
T* ChildComponent(eng::GameObject* parent, int index) {
  // Gives null instead of failing when the parent is missing or has too few children, so a header
  // with another layout just lacks that part.
  if (!parent || index >= parent->transform().childCount()) return nullptr;
  return parent->transform().GetChild(index)->gameObject().GetComponent<T>();
}

std::string NoDecimals(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }

float Pulse(float t) {
  CurveManager* curves = CurveManager::Instance();
  return curves ? curves->curveShakeCam.Evaluate(t) : 0.0f;
}

}  // namespace

// [SECTION] finding the header's parts

void CanvasManager::FindScoreText() {
  // Type 2 keeps the score in the fifth child of the level bar; other types use the separate score
  // object.
  if (LevelBarType == 2)
    _scoreText = ChildComponent<eng::ui::Text>(LevelBar.get(), 4);
  else if (_scoreObject)
    _scoreText = _scoreObject->GetComponent<eng::ui::Text>();
}

// Labels are found by position: child 1 is the current level, child 3 the next. Reordering the
// bar's children breaks this.
void CanvasManager::FindLevelTexts() {
  _levelCurrentText = ChildComponent<eng::ui::Text>(LevelBar.get(), 1);
  _levelNextText = ChildComponent<eng::ui::Text>(LevelBar.get(), 3);
}

void CanvasManager::FindCoins() {
  _resourceImage = ChildComponent<eng::ui::RectTransform>(Coins.get(), 0);
  _resourceText = ChildComponent<eng::ui::Text>(Coins.get(), 1);
}

void CanvasManager::FindProgressFill() {
  eng::GameObject* bar = LevelBar.get();
  // The path is the bar, its third child, then that one's first child; where it is shorter,
  // _progressFill is left as it was.
  if (!bar || bar->transform().childCount() <= 2) return;
  eng::Transform* holder = bar->transform().GetChild(2);
  if (holder->childCount() == 0) return;
  _progressFill = holder->GetChild(0)->gameObject().GetComponent<eng::ui::Image>();
}

// [SECTION] counters

void CanvasManager::SetScore(int value) {
  if (!_scoreText) {
    eng::Log::Info("find again");
    FindScoreText();
  }
  // The old count must stop first, or two routines would write to the same label. The new one
  // starts from _score, the last target, so a change to 25 during a count from 10 to 20 goes on
  // from 20.
  _scoreRoutine.Stop();
  _scoreRoutine = StartRoutine(UpdateText(_scoreText, static_cast<float>(_score), static_cast<float>(value), UpdateType::Score));
  _score = value;
}

void CanvasManager::SetResources(int value) {
  if (!_resourceText || !_resourceImage) FindCoins();
  _resourcesRoutine.Stop();
  _resourcesRoutine = StartRoutine(
      UpdateText(_resourceText, static_cast<float>(_resources), static_cast<float>(value), UpdateType::Resources));
  _resources = value;
}

void CanvasManager::SetLevel(int value) {
  if (!_levelCurrentText || !_levelNextText) FindLevelTexts();
  _levelRoutine.Stop();
  if (!DisplayRealLevel) {
    if (CoreGameManager* game = CoreGameManager::Instance()) value = game->RealLevel();
  }
  const auto from = static_cast<float>(_level), to = static_cast<float>(value);
  _levelRoutine = StartRoutine(UpdateText(_levelCurrentText, from, to, UpdateType::Level));
  StartRoutine(UpdateText(_levelNextText, from + 1, to + 1, UpdateType::Level));
  _level = value;
}

void CanvasManager::SetProgress(float value) {
  // For other bar types the value is only stored.
  if (LevelBarType == 0 || LevelBarType == 3) {
    if (!_progressFill) FindProgressFill();
    float from = _progress;
    // A fill still moving is continued from what is on screen. If 0.2 to 0.6 is cut at 0.4 by a
    // new 0.8, the fill runs from 0.4 to 0.8; starting from _progress would make it jump to 0.6.
    if (_progressRoutine.IsRunning()) {
      _progressRoutine.Stop();
      if (_progressFill) from = _progressFill->fillAmount;
    }
    _progressRoutine = StartRoutine(UpdateImage(_progressFill, from, value));
  }
  _progress = value;
}

bool CanvasManager::IsCounting(UpdateType type) const {
  switch (type) {
    case UpdateType::Score: return _scoreRoutine.IsRunning();
    case UpdateType::Progress: return _progressRoutine.IsRunning();
    case UpdateType::Resources: return _resourcesRoutine.IsRunning();
    case UpdateType::Level: return _levelRoutine.IsRunning();
  }
  return false;
}

void CanvasManager::Reset() {
  using T = EnumGamestatTypeStd;
  // The numbers do not snap: they run for a second from their last targets, so a score of 50
  // counts down to a current score of 0.
  SetScore(static_cast<int>(InfoGamestat::GetValueCurrent(T::Score)));
  // The level a player has reached is the saved one: the current value restarts with every game.
  SetLevel(static_cast<int>(InfoGamestat::GetValueCurrentPersistent(T::Level)));
  SetProgress(InfoGamestat::GetValueCurrent(T::LevelProgress));
  SetResources(static_cast<int>(InfoGamestat::GetValueCurrent(T::SoftCurrency)));
}

// The old value is ignored because the setters keep their own; the integer casts cut fractions, so
// 3.9 becomes 3.
void CanvasManager::ChangedLevel(float, float newValue) { SetLevel(static_cast<int>(newValue)); }
void CanvasManager::ChangedScore(float, float newValue) { SetScore(static_cast<int>(newValue)); }
void CanvasManager::ChangedProgress(float, float newValue) { SetProgress(newValue); }
void CanvasManager::ChangedCurrency(float, float newValue) { SetResources(static_cast<int>(newValue)); }

// One second of game time, eased; the text pulses on the shake curve while it counts.
eng::Routine CanvasManager::UpdateText(eng::ObjectRef<eng::ui::Text> text, float from, float to, UpdateType type) {
  float t = 0;
  while (t < 1.0f) {
    // Clamping makes the last pass land on the target. With frames of 0.4 s, t is 0.4, 0.8 and 1,
    // and a count from 0 to 100 shows 35, 90 and 100.
    t = std::min(1.0f, t + eng::Time::deltaTime());
    const float s = eng::Mathf::SmoothStep(0, 1, t);
    if (eng::ui::Text* label = text.get()) {
      label->SetText(NoDecimals(from + (to - from) * s));
      const float scale = 1.0f + 0.05f * Pulse(t);
      label->transform().SetLocalScale(eng::Vec3(scale, scale, 1.0f));
    }
    if (type == UpdateType::Resources) {
      // 1080 degrees is three full turns, so the icon ends at the same angle as 0.
      if (eng::ui::RectTransform* icon = _resourceImage.get())
        icon->transform().SetLocalEulerAngles(eng::Vec3(0, eng::Mathf::SmoothStep(0, 1080, t), 0));
    }
    co_await eng::NextFrame{};
  }
}

eng::Routine CanvasManager::UpdateImage(eng::ObjectRef<eng::ui::Image> image, float from, float to) {
  float t = 0;
  while (t < 1.0f) {
    t = std::min(1.0f, t + eng::Time::deltaTime());
    // Without an image the routine still lasts its second, so IsCounting reports progress as
    // running.
    if (eng::ui::Image* fill = image.get()) fill->fillAmount = from + (to - from) * eng::Mathf::SmoothStep(0, 1, t);
    co_await eng::NextFrame{};
  }
}

}  // namespace tpl
