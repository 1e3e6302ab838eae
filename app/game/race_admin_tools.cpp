#include "app/game/race_admin_tools.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "tools/admin/admin_screen_manager.h"

#include <cstdlib>
#include <string>
#include "engine/platform/platform.h"
#include "race/screens/admin_panel.h"
#include "race/screens/game_screens_builder.h"
#include "template/frame/core_game_manager.h"
#include "tools/admin/admin_builder.h"
#include "tools/debug/fps_counter.h"
#include "tools/tweakables/tweakable_sample.h"

namespace game {

void BuildRaceAdminTools(const race::GameScreens& screens) {
  Admin::AdminToolsOptions options;
  options.core = tpl::CoreGameManager::Instance();
  // Win and fail end the race under way through its own result, which reports to the template.
  options.endLevel = [](bool win) { race::AdminPanel::EndRaceNow(win); };
  options.allowPanelDisplay = !eng::Platform::isReleaseBuild();
  Admin::AdminTools tools = Admin::BuildAdminTools(options);

  if (screens.adminPanel)
    if (auto* panel = screens.adminPanel->GetComponent<race::AdminPanel>()) {
      eng::ObjectRef<Core::FPSCounter> fps(tools.fps);
      panel->FpsOverlay = [fps](bool on) {
        if (fps) fps->SetShown(on);
      };
    }
  // The sample tunable component, so the tweakables page has rows to try.
  eng::GameObject::Create("TweakableSample")->AddComponent<Core::TweakableSample>();

  // RACE_ADMIN_OPEN opens a tab (admin, logs, custom, tweak, stats) or the race's panel at
  // start, for screenshots and scripted play-tests.
  if (const char* open = std::getenv("RACE_ADMIN_OPEN")) {
    const std::string tab = open;
    const char* tabs[] = {"admin", "logs", "custom", "tweak", "stats"};
    bool known = false;
    for (int i = 0; i < 5; ++i)
      if (tab == tabs[i]) {
        tools.screen->ShowAdminWindow();
        tools.screen->ShowTab(static_cast<Admin::TabType>(i));
        known = true;
      }
    if (tab == "panel" && screens.adminPanel) {
      screens.adminPanel->SetActive(true);
      known = true;
    }
    if (tab == "readouts") {
      tools.screen->ToggleFps();
      tools.screen->ToggleMemory();
      known = true;
    }
    if (!known) eng::Log::Warning("RACE_ADMIN_OPEN: no tab named \"{}\"", tab);
  }
}

}  // namespace game
