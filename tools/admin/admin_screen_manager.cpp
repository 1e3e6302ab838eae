/*
 * Runs the admin window, its ways in and its actions. Init sets the closed starting state, the
 * switches and the override rows; from then on the window and the floating button take turns,
 * ShowAdminWindow hiding the button and ShowPopup bringing it back if it is enabled. Update turns
 * presses into normalised points for OnShortcutTap, which opens the window once the whole pattern
 * has been tapped in order. The window is hidden through its CanvasGroup, not by deactivating
 * objects, so Update and LateUpdate go on while it is closed.
 */
#include "tools/admin/admin_screen_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/log_page.h"
#include "template/frame/core_game_manager.h"
#include "template/services/gamestat.h"
#include "template/services/options.h"
#include "tools/admin/admin_popup.h"
#include "tools/tweakables/tweakable.h"

#include <cmath>

namespace Admin {

namespace {
void SetToggle(tpl::ToggleButton* t, bool state) {
  if (!t) return;
  // State is written first so that InitToggle works from the new value.
  t->State = state;
  t->InitToggle();
}
void Activate(const eng::ObjectRef<eng::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
}  // namespace

void AdminScreenManager::Init(tpl::CoreGameManager* coreGameManager) {
  _coreGame = coreGameManager;
  coreData = coreGameManager ? coreGameManager->CoreData : eng::ObjectRef<tpl::CoreData>();
  _isPanelOpen = false;

  if (_allowPanelDisplay) {
    gameObject().SetActive(true);
    // The shortcut follows _allowPanelDisplay here, whatever _enableShortcut held before Init.
    _enableShortcut = true;
    if (_debugLogManager) _debugLogManager->Init();
  } else {
    gameObject().SetActive(false);
    _enableShortcut = false;
  }

  if (_popupManager) _popupManager->Init();
  SetToggle(_adminScreenVisibilityButtonToggle.get(), _showAdminButton);
  SetToggle(_shortcutToggle.get(), _enableShortcut);

  // There are three starts: with the button enabled, ShowPopup closes the window and shows it;
  // with just the shortcut, the button's object is switched off; with neither, both read-outs are
  // forced off too, and the toggle calls further down then pass on false.
  if (_showAdminButton) {
    ShowPopup();
  } else if (_enableShortcut) {
    if (_popupManager) _popupManager->gameObject().SetActive(false);
  } else {
    _fpsOn = _memoryOn = false;
    SetToggle(_fpsToggle.get(), false);
    SetToggle(_memoryToggle.get(), false);
    if (_popupManager) _popupManager->gameObject().SetActive(false);
    Activate(_fpsText, false);
    Activate(_memoryText, false);
  }
  // A disabled screen keeps no way in: the button would open a window that cannot show.
  if (!_allowPanelDisplay && _popupManager) _popupManager->gameObject().SetActive(false);
  // The window starts closed either way; ShowPopup closes it when the button shows.
  if (!_showAdminButton && _window) {
    _window->alpha = 0;
    _window->interactable = false;
    _window->blocksRaycasts = false;
  }

  SetToggle(_fpsToggle.get(), _fpsOn);
  SetToggle(_memoryToggle.get(), _memoryOn);
  Activate(_fpsText, _fpsOn);
  Activate(_memoryText, _memoryOn);

  // Without a core or its options the texts fall back to version 0 and "No".
  const tpl::Options* options = coreGameManager ? coreGameManager->GameOptions() : nullptr;
  if (_buildVersion) _buildVersion->text = "Version : " + std::to_string(options ? options->SaveVersion : 0);
  if (_isReleaseText) _isReleaseText->text = std::string("Is release ? ") + (options && options->isRelease ? "Yes" : "No");

  for (auto* t : {_fpsToggle.get(), _memoryToggle.get(), _shortcutToggle.get(), _adminScreenVisibilityButtonToggle.get()})
    if (t) t->InitToggle();
  CreateGameStatRows();
}

void AdminScreenManager::CreateGameStatRows() {
  // The check for existing rows keeps a second Init from adding a duplicate set.
  if (!gameStatRowTemplate || !_ScrollViewContent || !_gameStatRows.empty()) return;
  eng::ObjectRef<AdminScreenManager> self(this);
  // Counting starts at 1, so the statistic with value 0 gets no row.
  for (int i = 1; i < tpl::kGamestatTypeCount; ++i) {
    const auto stat = static_cast<tpl::EnumGamestatTypeStd>(i);
    eng::GameObject* row = eng::Instantiate(*gameStatRowTemplate, &_ScrollViewContent->transform());
    row->SetName("Override" + tpl::EnumName(stat));
    row->SetActive(true);
    if (auto* rt = row->GetComponent<eng::ui::RectTransform>())
      rt->anchoredPosition = {rt->anchoredPosition.x, -static_cast<float>(i - 1) * (rt->sizeDelta.y + 10)};
    auto* button = row->GetComponentInChildren<eng::ui::Button>(true);
    auto* field = row->GetComponentInChildren<eng::ui::InputField>(true);
    if (button) {
      if (auto* label = button->GetComponentInChildren<eng::ui::Text>(true)) label->text = "Override " + tpl::EnumName(stat);
      // The handler holds its own copy of the field reference and statistic, so each button acts
      // on its own row; a row without an input field has a button that does nothing.
      eng::ObjectRef<eng::ui::InputField> f(field);
      button->onClick.Subscribe(this, [self, f, stat] {
        if (self && f) self->OverrideGameStatValueLevel(*f, stat);
      });
    }
    _gameStatRows.push_back(row);
  }
  // The content grows with the rows so that scrolling can reach the last one: rows 60 high sit at
  // 0, -70 and -140, and three of them make it 210 high.
  if (auto* rt = _ScrollViewContent->GetComponent<eng::ui::RectTransform>())
    if (!_gameStatRows.empty())
      if (auto* first = _gameStatRows.front()->GetComponent<eng::ui::RectTransform>())
        rt->sizeDelta.y = (first->sizeDelta.y + 10) * static_cast<float>(_gameStatRows.size());
}

void AdminScreenManager::ShowAdminWindow() {
  _isPanelOpen = true;
  if (_window) {
    _window->interactable = true;
    _window->blocksRaycasts = true;
    _window->alpha = 1;
  }
  if (_popupManager) _popupManager->Hide();
  // Opening returns to the admin tab, whichever tab was showing when the window closed.
  ShowTab(TabType::AdminTab);
  eng::Log::Info("[Admin] window opened");
}

void AdminScreenManager::ShowPopup() {
  _isPanelOpen = false;
  // Left active, the event screen would still cover the tabs the next time the window opens.
  Activate(_eventScreen, false);
  if (_window) {
    _window->interactable = false;
    _window->blocksRaycasts = false;
    _window->alpha = 0;
  }
  if (_showAdminButton && _popupManager) {
    // Activation has to come before Show, because the button's snap is skipped while its object is
    // inactive.
    _popupManager->gameObject().SetActive(true);
    _popupManager->Show();
  }
}

void AdminScreenManager::ShowEventScreen() {
  // The screen is made once and then reused. If none can be made, the window is not opened either.
  if (!_eventScreen && MakeEventScreen) _eventScreen = MakeEventScreen();
  if (!_eventScreen) return;
  if (!_isPanelOpen) ShowAdminWindow();
  _eventScreen->SetActive(true);
  eng::Log::Info("[Admin] event screen shown");
}

void AdminScreenManager::HideEventScreen() {
  // Without this check, a call while the event screen is hidden would throw the user back to the
  // admin tab.
  if (!IsEventScreenShown()) return;
  _eventScreen->SetActive(false);
  ShowTab(TabType::AdminTab);
}

void AdminScreenManager::SetActiveOrInactive(const std::vector<eng::GameObject*>& on,
                                             const std::vector<eng::GameObject*>& off) {
  SetActive(on, true);
  SetActive(off, false);
}

void AdminScreenManager::SetActive(const std::vector<eng::GameObject*>& objects, bool active) {
  for (eng::GameObject* go : objects)
    if (go) go->SetActive(active);
}

void AdminScreenManager::SetButtonsColors(eng::ui::Image* selected, const std::vector<eng::ui::Image*>& others,
                                          eng::Color selectedColor, eng::Color unselectedColor) {
  if (selected) selected->color = selectedColor;
  for (eng::ui::Image* i : others)
    if (i) i->color = unselectedColor;
}

void AdminScreenManager::ShowTab(TabType tab) {
  const int index = static_cast<int>(tab);
  if (index < 0 || index > 4) return;
  // Both arrays must keep the order of TabType's values, since the tab's number indexes them; a
  // new tab also needs the range check and the loop extended.
  eng::GameObject* pages[5] = {_infoTab.get(), _logTab.get(), _customTab.get(), _tweakableTab.get(), _gameStatsTab.get()};
  eng::ui::Image* buttons[5] = {_infoButton.get(), _logButton.get(), _customButton.get(), _tweakableButton.get(),
                                _gameStatsButton.get()};
  std::vector<eng::GameObject*> off;
  std::vector<eng::ui::Image*> others;
  for (int i = 0; i < 5; ++i)
    if (i != index) off.push_back(pages[i]), others.push_back(buttons[i]);
  SetActiveOrInactive({pages[index]}, off);
  SetButtonsColors(buttons[index], others, _selectedTabColor, _unselectedTabColor);
  _currentTab = tab;
}

void AdminScreenManager::ToggleFps() {
  _fpsOn = !_fpsOn;
  SetToggle(_fpsToggle.get(), _fpsOn);
  Activate(_fpsText, _fpsOn);
}

void AdminScreenManager::ToggleMemory() {
  _memoryOn = !_memoryOn;
  SetToggle(_memoryToggle.get(), _memoryOn);
  Activate(_memoryText, _memoryOn);
}

void AdminScreenManager::ToggleShortcut() {
  _enableShortcut = !_enableShortcut;
  SetToggle(_shortcutToggle.get(), _enableShortcut);
  // Dropping a half-tapped pattern keeps it from resuming when the shortcut is switched on again.
  RestartShortcut();
}

void AdminScreenManager::ToggleAdminButtonVisibility() {
  // This tests the flag before it flips, so the button is hidden just when it is being switched
  // off.
  if (_showAdminButton && _popupManager) _popupManager->Hide();
  _showAdminButton = !_showAdminButton;
  SetToggle(_adminScreenVisibilityButtonToggle.get(), _showAdminButton);
  if (_popupManager) {
    _popupManager->gameObject().SetActive(_showAdminButton);
    // While the window is open the button stays transparent although its object is active;
    // ShowPopup reveals it when the window closes.
    if (_showAdminButton && !_isPanelOpen) _popupManager->Show();
  }
}

void AdminScreenManager::OnWinButtonClicked() {
  if (EndLevel) {
    EndLevel(true);
    return;
  }
  if (_coreGame) _coreGame->CompletedLevel(_coreGame->RealLevel());
}

void AdminScreenManager::OnFailButtonClicked() {
  if (EndLevel) {
    EndLevel(false);
    return;
  }
  if (_coreGame) _coreGame->FailedLevel();
}

void AdminScreenManager::OverrideLevel(const eng::ui::InputField& levelValue) {
  // Parsing comes before any write, so bad text leaves both the stored level and the running game
  // alone.
  const int level = Core::TweakableText::ParseInt(levelValue.text());  // throws: the level is kept
  // The level is stored before OnNewGame so that the new game can pick it up.
  tpl::InfoGamestat::SetNewValuePersistent(tpl::EnumGamestatTypeStd::Level, level);
  if (_coreGame) _coreGame->OnNewGame();
}

// Unlike OverrideLevel, this does not throw on unreadable text: it stores 0, so an empty or
// mistyped field resets the statistic.
void AdminScreenManager::OverrideGameStatValueLevel(const eng::ui::InputField& valueField,
                                                    tpl::EnumGamestatTypeStd enumStat) {
  int value = 0;
  try {
    value = Core::TweakableText::ParseInt(valueField.text());
  } catch (const std::exception&) {
    value = 0;
  }
  tpl::InfoGamestat::SetNewValuePersistent(enumStat, value);
  eng::Log::Info("[Admin] {} set to {}", tpl::EnumName(enumStat), value);
  if (enumStat == tpl::EnumGamestatTypeStd::Level && _coreGame) _coreGame->OnNewGame();
}

// Unreadable, negative and infinite input all become 0, which stops scaled time: "0.5" gives half
// speed, "-2" gives 0. NaN is caught as well, because the negated comparison is true for it.
void AdminScreenManager::SetTimeScale(const eng::ui::InputField& valueField) {
  float scale = 0;
  try {
    scale = Core::TweakableText::ParseFloat(valueField.text());
  } catch (const std::exception&) {
    scale = 0;
  }
  // A negative or endless scale would stall or break the frame loop's time.
  if (!(scale >= 0) || !std::isfinite(scale)) scale = 0;
  eng::Time::SetTimeScale(scale);
}

bool AdminScreenManager::CloseEnough(eng::Vec2 a, eng::Vec2 b) {
  return std::fabs(a.x - b.x) <= 0.1f && std::fabs(a.y - b.y) <= 0.1f;
}

void AdminScreenManager::RestartShortcut() {
  _firstShortcutTap = true;
  _shortcutTapIndex = 0;
}

// _shortcutTapIndex is the next point awaited. The first tap must match point 0 and starts the
// clock; each later one must come within _maxTimeBetweenShortcutTaps of the last hit, not of the
// first. With a limit of 1 s, correct taps at 0, 0.8, 1.6 and 2.4 s open the window.
void AdminScreenManager::OnShortcutTap(eng::Vec2 p) {
  if (!_enableShortcut || _shortcutTapPositions.empty()) return;
  const float now = eng::Time::time();
  if (_firstShortcutTap) {
    // A wrong first tap changes nothing, so ordinary play does not disturb the wait. For a point
    // at (0.95, 0.04), x from 0.85 and y up to 0.14 count as hits.
    if (!CloseEnough(p, _shortcutTapPositions[static_cast<size_t>(_shortcutTapIndex)])) return;
    _firstShortcutTap = false;
    ++_shortcutTapIndex;
    _lastTapTime = now;
  } else if (now - _lastTapTime <= _maxTimeBetweenShortcutTaps) {
    if (CloseEnough(p, _shortcutTapPositions[static_cast<size_t>(_shortcutTapIndex)])) {
      ++_shortcutTapIndex;
      _lastTapTime = now;
    } else {
      // A miss discards all progress, and the missed tap is not tried as a new first tap.
      RestartShortcut();
    }
  }
  // Checked after both branches, so a pattern of a single point completes on its first tap.
  if (_shortcutTapIndex == static_cast<int>(_shortcutTapPositions.size())) {
    ShowAdminWindow();
    RestartShortcut();
  }
}

void AdminScreenManager::Update() {
  if (!_enableShortcut) return;
  // Mouse and touch share one condition, so a press reported as both in the same frame counts as
  // one tap.
  if (eng::Input::GetMouseButtonDown(0) ||
      (eng::Input::touchCount() > 0 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Began)) {
    const eng::Vec3 m = eng::Input::touchCount() > 0 ? eng::Vec3(eng::Input::GetTouch(0).position, 0)
                                                      : eng::Input::mousePosition();
    // The floor of 1 avoids dividing by zero when the screen reports no size. On a 1000 by 500
    // screen, a press at (950, 20) becomes (0.95, 0.04).
    const float w = static_cast<float>(std::max(eng::Screen::width(), 1));
    const float h = static_cast<float>(std::max(eng::Screen::height(), 1));
    OnShortcutTap({m.x / w, m.y / h});
  }
  // Expiry is checked after the tap, so one landing exactly on the limit still counts and renews
  // _lastTapTime first.
  if (!_firstShortcutTap && eng::Time::time() - _lastTapTime >= _maxTimeBetweenShortcutTaps) RestartShortcut();
}

void AdminScreenManager::LateUpdate() {
  // The log page reads its lines even while the window is closed, so the counts stay true.
  if (_allowPanelDisplay && _debugLogManager) _debugLogManager->LateUpdate();
}

}  // namespace Admin
