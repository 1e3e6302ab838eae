// The administration window over the running game: five tabs (admin actions, logs, custom,
// tweakables, statistic overrides), read-out switches, win and fail, level, time scale and
// statistic overrides. It opens from the floating button or from a tap pattern in the bottom
// corners.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui.h"
#include "template/services/type_refs.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/toggle_button.h"

#include <functional>
#include <vector>

namespace eng::ui {
class LogPage;
}
namespace tpl {
class CoreData;
class CoreGameManager;
}  // namespace tpl

namespace Admin {

class AdminPopup;

enum class TabType { AdminTab = 0, LogsTab = 1, CustomTab = 2, TweakableTab = 3, GameStatsTab = 4 };

class AdminScreenManager : public tpl::AdminPanelLink {
  ENGINE_COMPONENT(AdminScreenManager)
 public:
  eng::ObjectRef<tpl::CoreData> coreData;
  eng::ObjectRef<tpl::CoreGameManager> _coreGame;
  eng::ObjectRef<eng::GameObject> _fpsText, _memoryText;
  bool _allowPanelDisplay = true;
  bool _showAdminButton = true;
  bool _enableShortcut = true;
  float _maxTimeBetweenShortcutTaps = 1.0f;
  /// Normalised (0..1, origin bottom left): bottom right, bottom left, twice. The race's own
  /// gesture (left, left, right, right) never completes it, nor it the race's.
  std::vector<eng::Vec2> _shortcutTapPositions{{0.95f, 0.04f}, {0.05f, 0.04f}, {0.95f, 0.04f}, {0.05f, 0.04f}};
  float _lastTapTime = 0;
  bool _firstShortcutTap = true;
  int _shortcutTapIndex = 0;
  /// The window fader.
  eng::ObjectRef<eng::ui::CanvasGroup> _window;
  eng::ObjectRef<AdminPopup> _popupManager;
  eng::ObjectRef<eng::GameObject> _logTab, _infoTab, _customTab, _gameStatsTab, _tweakableTab;
  eng::ObjectRef<eng::ui::Image> _logButton, _tweakableButton, _infoButton, _customButton, _gameStatsButton;
  eng::Color _selectedTabColor{0.24f, 0.48f, 0.9f, 1};
  eng::Color _unselectedTabColor{0.55f, 0.58f, 0.65f, 1};
  eng::ObjectRef<tpl::ToggleButton> _fpsToggle, _memoryToggle, _shortcutToggle, _adminScreenVisibilityButtonToggle;
  bool _fpsOn = false, _memoryOn = false;
  eng::ObjectRef<eng::ui::Text> _buildVersion, _isReleaseText;
  eng::ObjectRef<eng::ui::LogPage> _debugLogManager;
  /// Template of one override row (a label button and an input field) and where rows go.
  eng::ObjectRef<eng::GameObject> gameStatRowTemplate;
  eng::ObjectRef<eng::GameObject> _ScrollViewContent;
  /// The event test screen, shown over the tabs from the admin tab's "Events" button; made by
  /// MakeEventScreen when first shown if not set.
  eng::ObjectRef<eng::GameObject> _eventScreen;
  std::function<eng::GameObject*()> MakeEventScreen;
  /// True while the window is open (the input ignores touches on it then).
  bool IsPanelOpen() const override { return _isPanelOpen; }
  TabType _currentTab = TabType::AdminTab;
  /// How the level ends from the win and fail buttons; the core's CompletedLevel/FailedLevel
  /// when not set (the race hands in its own result).
  std::function<void(bool win)> EndLevel;

  void Init(tpl::CoreGameManager* coreGameManager) override;
  void ShowAdminWindow();
  void ShowPopup();
  void ShowTab(TabType tab);
  /// Opens the window if needed and shows the event screen over the tabs.
  void ShowEventScreen();
  /// Back from the event screen to the admin tab; closing the window hides it too.
  void HideEventScreen();
  bool IsEventScreenShown() const { return _eventScreen && _eventScreen->activeSelf(); }
  void ShowInfoTab() { ShowTab(TabType::AdminTab); }
  void ShowLogTab() { ShowTab(TabType::LogsTab); }
  void ShowCustomTab() { ShowTab(TabType::CustomTab); }
  void ShowTweakableTab() { ShowTab(TabType::TweakableTab); }
  void ShowGameStatsTab() { ShowTab(TabType::GameStatsTab); }
  void ToggleFps();
  void ToggleMemory();
  void ToggleShortcut();
  void ToggleAdminButtonVisibility();
  void OnWinButtonClicked();
  void FinishLevel() { OnWinButtonClicked(); }
  void OnFailButtonClicked();
  /// Throws std::invalid_argument (the statistic unchanged) for text that is not a number.
  void OverrideLevel(const eng::ui::InputField& levelValue);
  void OverrideGameStatValueLevel(const eng::ui::InputField& valueField, tpl::EnumGamestatTypeStd enumStat);
  void SetTimeScale(const eng::ui::InputField& valueField);
  static void SetActiveOrInactive(const std::vector<eng::GameObject*>& on, const std::vector<eng::GameObject*>& off);
  static void SetActive(const std::vector<eng::GameObject*>& objects, bool active);
  static void SetButtonsColors(eng::ui::Image* selected, const std::vector<eng::ui::Image*>& others,
                               eng::Color selectedColor, eng::Color unselectedColor);
  /// Both coordinates within 0.1.
  static bool CloseEnough(eng::Vec2 a, eng::Vec2 b);
  /// One press of the primary pointer at a normalised position (what Update feeds).
  void OnShortcutTap(eng::Vec2 normalised);
  /// The override rows made by Init, in statistic order.
  const std::vector<eng::GameObject*>& gameStatRows() const { return _gameStatRows; }

  void Update() override;
  void LateUpdate() override;

 private:
  void RestartShortcut();
  void CreateGameStatRows();
  std::vector<eng::GameObject*> _gameStatRows;
  bool _isPanelOpen = false;
};

}  // namespace Admin
