/*
 * Assembles the frame's root object: it creates the root inactive, hangs one child object per
 * manager under it, stores each in the matching field of the CoreGameManager, and activates the
 * root last. Core data comes first, because the events URL is written into its publishing
 * configuration. The event kit is connected near the end, while the setup still holds its parts,
 * and those parts are then moved into the game.
 */
#include "template/frame/template_setup.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "eventkit/config/events_url.h"
#include "eventkit/config/publishing_config.h"
#include "eventkit/strategies/fps_manager.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/curve_manager.h"
#include "template/frame/loader.h"
#include "template/frame/transition_manager.h"
#include "template/services/culling_manager.h"
#include "template/frame/event_kit_adapters.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/options.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"
#include "template/services/special_effect_manager.h"
#include "template/services/tutorial_manager.h"

#include <nlohmann/json.hpp>

namespace tpl {

// Takes the setup by value because the body rewrites its events URL and moves its event parts out;
// the caller's own object is left alone unless it was moved in.
CoreGameManager* BuildTemplateFrame(TemplateSetup setup) {
  // Nothing under the root is active until the SetActive call at the end, so the fields can be
  // filled in several steps. A new manager should be created and assigned before that call.
  eng::GameObject* root = eng::GameObject::CreateInactive("CoreGameManager");
  auto* game = root->AddComponent<CoreGameManager>();

  eng::GameObject* dataObj = eng::GameObject::Create("CoreData", &root->transform());
  auto* data = dataObj->AddComponent<CoreData>();
  data->LoadTables(setup.dataFolder);
  // Has to exist before the URL block below, which edits the configuration object this component
  // hands out.
  data->publishingConfig = dataObj->AddComponent<eventkit::PublishingConfig>();
  // Another collector takes the events: the sender reads its endpoints from this configuration.
  // The URL is checked here too: the event key travels in a header.
  if (std::optional<std::string>& url = setup.eventKit.eventsUrl) {
    std::string error;
    // The result replaces the URL in the setup itself, so the parts passed on later carry the
    // normalised form. A URL that is refused leaves the optional empty, and the publishing
    // configuration is not touched.
    url = eventkit::EventsUrl::Normalize(*url, &error);
    if (!url) eng::Log::Error("[CoreGameManager] {}; the configured endpoints stay", error);
    else if (auto config = data->publishingConfig->ConfigObject()) eventkit::EventsUrl::ApplyTo(*config, *url);
  }
  auto* optionsObj = eng::GameObject::Create("OptionsTemplate", &dataObj->transform());
  auto* templateOptions = optionsObj->AddComponent<Options>();
  // Without a readable options file the template keeps the values an Options component is created
  // with.
  if (auto j = eng::Resources::LoadJson(setup.dataFolder + "/options.json")) templateOptions->ApplyJson(*j);
  data->templateOptions = templateOptions;
  data->rootSpecialEffects = &eng::GameObject::Create("SpecialEffects", &root->transform())->transform();

  game->CoreData = data;
  game->SaveManager = eng::GameObject::Create("SaveManager", &root->transform())->AddComponent<SaveManager>();
  game->ProgressSimulator =
      eng::GameObject::Create("ProgressSimulator", &root->transform())->AddComponent<ProgressSimulator>();
  game->SoundManager = eng::GameObject::Create("SoundManager", &root->transform())->AddComponent<SoundManager>();
  eng::GameObject* fxObj = eng::GameObject::Create("SpecialEffectManager", &root->transform());
  game->EffectManager = fxObj->AddComponent<SpecialEffectManager>();
  // A child of the effect manager's own object, not of the root, unlike the SpecialEffects object
  // made above.
  game->EffectManager->objAllFXPools = eng::GameObject::Create("AllFXPools", &fxObj->transform());
  game->TutoManager = eng::GameObject::Create("TutorialManager", &root->transform())->AddComponent<TutorialManager>();
  game->TutoManager->soundOnShow = SoundSettings(SoundRef::Core_SoftClick);
  // May be null, which is the setup's default.
  game->GameManagerSpecific = setup.gameManagerSpecific;
  // Loading, curves, transitions and culling; the curve manager sits at the origin.
  game->Loader = eng::GameObject::Create("Loader", &root->transform())->AddComponent<Loader>();
  game->CurveManager = eng::GameObject::Create("CurveManager", &root->transform())->AddComponent<CurveManager>();
  game->TransitionManager =
      eng::GameObject::Create("TransitionManager", &root->transform())->AddComponent<TransitionManager>();
  game->CullingManager = eng::GameObject::Create("CullingManager", &root->transform())->AddComponent<CullingManager>();
  game->_fpsManager =
      eng::GameObject::Create("FpsManager", &root->transform())->AddComponent<eventkit::FpsManagerBehavior>();
  // Has to come before the move below: connecting works on the setup's own parts, and the game
  // should receive them already connected.
  if (setup.buildEventKit)
    ConnectEventKit(setup.eventKit, *BuildEventKitObjects(root->transform()), setup.savedLevel);
  game->EventKit = std::move(setup.eventKit);
  root->SetActive(true);
  return game;
}

}  // namespace tpl
