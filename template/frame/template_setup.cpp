#include "template/frame/template_setup.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "eventkit/config/publishing_config.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"
#include "template/services/options.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"
#include "template/services/tutorial_manager.h"

#include <nlohmann/json.hpp>

namespace tpl {

CoreGameManager* BuildTemplateFrame(TemplateSetup setup) {
  eng::GameObject* root = eng::GameObject::CreateInactive("CoreGameManager");
  auto* game = root->AddComponent<CoreGameManager>();

  eng::GameObject* dataObj = eng::GameObject::Create("CoreData", &root->transform());
  auto* data = dataObj->AddComponent<CoreData>();
  data->LoadTables(setup.dataFolder);
  data->publishingConfig = dataObj->AddComponent<eventkit::PublishingConfig>();
  auto* optionsObj = eng::GameObject::Create("OptionsTemplate", &dataObj->transform());
  auto* templateOptions = optionsObj->AddComponent<Options>();
  if (auto j = eng::Resources::LoadJson(setup.dataFolder + "/options.json")) templateOptions->ApplyJson(*j);
  data->templateOptions = templateOptions;
  data->rootSpecialEffects = &eng::GameObject::Create("SpecialEffects", &root->transform())->transform();

  game->CoreData = data;
  game->SaveManager = eng::GameObject::Create("SaveManager", &root->transform())->AddComponent<SaveManager>();
  game->ProgressSimulator =
      eng::GameObject::Create("ProgressSimulator", &root->transform())->AddComponent<ProgressSimulator>();
  game->SoundManager = eng::GameObject::Create("SoundManager", &root->transform())->AddComponent<SoundManager>();
  game->TutoManager = eng::GameObject::Create("TutorialManager", &root->transform())->AddComponent<TutorialManager>();
  game->TutoManager->soundOnShow = SoundSettings(SoundRef::Core_SoftClick);
  game->GameManagerSpecific = setup.gameManagerSpecific;
  game->EventKit = std::move(setup.eventKit);
  root->SetActive(true);
  return game;
}

}  // namespace tpl
