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
#include "race/flow/tweakables.h"
#include "tools/tweakables/tweakable_manager.h"
#include "tools/tweakables/tweakable_sample.h"

namespace game {

/// The race's tuning values on the tweakables page (they are read live, so an apply takes
/// effect at once).
class RaceTuning : public eng::Behaviour, public Core::ITweakable {
  ENGINE_COMPONENT(RaceTuning)
  TWEAKABLE_COMPONENT(game::RaceTuning)
 public:
  std::shared_ptr<race::TweakablesData> data;
  void Start() override {
    if (Core::TweakableManager::inst) Core::TweakableManager::inst->AddBehaviour(this);
  }
  void OnDestroy() override {
    if (Core::TweakableManager::inst) Core::TweakableManager::inst->RemoveBehaviour(this);
  }
};

void RaceTuning::DeclareTweakables(Core::TweakableBuilder<RaceTuning>& b) {
  using D = race::TweakablesData;
#define RACE_TUNING(field, mark) \
  b.Ref<decltype(D::field)>(#field, [](const RaceTuning& t) { return t.data ? &t.data->field : nullptr; }, mark)
  RACE_TUNING(PlayerBaseSpeed, Core::Tweakable(0.5f));
  RACE_TUNING(AiBaseSpeed, Core::Tweakable(0.5f));
  RACE_TUNING(WalkingTurnSpeed, Core::Tweakable(0.5f));
  RACE_TUNING(BoatSpeedFactor, Core::Tweakable(0.1f));
  RACE_TUNING(DashImpulseFactor, Core::Tweakable(0.5f));
  RACE_TUNING(UnlockSpeed, Core::Tweakable(1));
  RACE_TUNING(ValueOfGemPickup, Core::Tweakable(1));
  RACE_TUNING(CoinsPerLevelBase, Core::Tweakable(5));
  RACE_TUNING(ProbabilityOfCheatFollow, Core::Tweakable(0.05f));
#undef RACE_TUNING
}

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
  // The race's tuning values, and the sample component with a field of every kind.
  if (auto* tweakables = race::Tweakables::Instance())
    eng::GameObject::Create("RaceTuning")->AddComponent<RaceTuning>()->data = tweakables->Data;
  eng::GameObject::Create("TweakableSample")->AddComponent<Core::TweakableSample>();

  // RACE_ADMIN_OPEN opens a tab (admin, logs, custom, tweak, stats), the event screen or the
  // race's panel at start, for screenshots and scripted play-tests.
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
    if (tab == "events") {
      tools.screen->ShowEventScreen();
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
