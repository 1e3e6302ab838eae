// Builds the play-testing tools over a scene: the admin window and its floating button, the
// tweakables, the log page, and the frame-rate and memory read-outs, on a canvas of their own.
#pragma once

#include <functional>

namespace eng::ui {
class Canvas;
class LogPage;
}  // namespace eng::ui
namespace tpl {
class CoreGameManager;
}
namespace Core {
class FPSCounter;
class MemoryUsage;
class TweakableManager;
}  // namespace Core

namespace Admin {

class AdminPopup;
class AdminScreenManager;

struct AdminToolsOptions {
  /// The core game manager handed to the window's Init (none: Init runs with none).
  tpl::CoreGameManager* core = nullptr;
  /// How the win and fail buttons end the level (the core's result when empty).
  std::function<void(bool win)> endLevel;
  /// Whether the window is allowed at all (release builds pass false).
  bool allowPanelDisplay = true;
};

struct AdminTools {
  eng::ui::Canvas* canvas = nullptr;
  AdminScreenManager* screen = nullptr;
  AdminPopup* popup = nullptr;
  Core::TweakableManager* tweakables = nullptr;
  eng::ui::LogPage* logPage = nullptr;
  Core::FPSCounter* fps = nullptr;
  Core::MemoryUsage* memory = nullptr;
};

/// Makes the tools in the current scene and initialises the window.
AdminTools BuildAdminTools(const AdminToolsOptions& options = {});

}  // namespace Admin
