// Small scene set-ups for the race tests: racers, a zone with its gates, the managers.
#pragma once

#include "race/actors/ai_controller.h"
#include "race/actors/human_controller.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_arrow.h"
#include "race/actors/player_visual.h"
#include "race/flow/material_manager.h"
#include "race/flow/tweakables.h"
#include "race/money/player_canvas.h"
#include "race/money/player_wallet.h"
#include "race/money/toll.h"
#include "race/money/toll_till.h"
#include "race_test.h"

// Adds the managers and two builders to the bare engine of RaceTest. The base constructor has
// already made the engine, so objects can be created here. The builders hand out raw pointers into
// the scene, which must not be used after the engine is reset or restarted.
class RaceSceneTest : public RaceTest {
 protected:
  RaceSceneTest() {
    race::SessionInfo::Instance().Load();
    tweakables = eng::GameObject::Create("Tweakables")->AddComponent<race::Tweakables>();
    materials = eng::GameObject::Create("Materials")->AddComponent<race::MaterialManager>();
    // Ids 0 to 4 get filter layers 10 to 14 and blocker layers 16 to 20, two ranges that do not
    // overlap. Id 3, for example, has 13 and 19. The builders look up their material with the same
    // id, so pass one in this range.
    for (int i = 0; i < 5; ++i) {
      auto d = std::make_shared<race::PlayerVisualData>();
      d->FilterLayer = 10 + i;
      d->BlockerLayer = 16 + i;
      materials->PlayerVisualData.push_back(d);
    }
  }

  /// A racer at `position`: manager and wallet on the root, the body a child with its controller.
  race::PersonManager* MakeRacer(bool human, eng::Vec3 position = eng::Vec3(0), int filterId = 0) {
    // Kept inactive while the parts are attached and linked, so that the manager's references are
    // set by the time the root is activated.
    auto* root = eng::GameObject::CreateInactive(human ? "Human" : "Opponent");
    root->transform().SetPosition(position);
    auto* pm = root->AddComponent<race::PersonManager>();
    pm->PlayerWallet = root->AddComponent<race::PlayerWallet>();
    auto* bodyObj = eng::GameObject::Create("Body", &root->transform());
    if (human)
      pm->StickmanController = bodyObj->AddComponent<race::HumanController>();
    else
      pm->StickmanController = bodyObj->AddComponent<race::AiController>();
    pm->PlayerCanvas = eng::GameObject::Create("Canvas", &root->transform())->AddComponent<race::PlayerCanvas>();
    auto* visual = eng::GameObject::Create("Visual", &bodyObj->transform())->AddComponent<race::PlayerVisual>();
    visual->Crown = eng::GameObject::Create("Crown", &visual->transform());
    visual->Cape = eng::GameObject::Create("Cape", &visual->transform());
    pm->PlayerVisual = visual;
    pm->PlayerArrow = eng::GameObject::Create("Arrow", &bodyObj->transform())->AddComponent<race::PlayerArrow>();
    root->SetActive(true);
    // Runs after activation and after all the links above are in place.
    pm->Init(filterId, materials->GetAtIndex(filterId));
    return pm;
  }

  /// A gate with two arms for `filterId` at `cost`.
  race::Toll* MakeToll(int filterId, int cost) {
    auto* go = eng::GameObject::Create("Toll");
    auto* toll = go->AddComponent<race::Toll>();
    for (int i = 0; i < 2; ++i) {
      toll->Pivots.push_back(eng::GameObject::Create("Pivot", &go->transform()));
      // The arms swing opposite ways, 90 and -90 degrees about y. Pivots, _openStates and
      // _closedStates are filled together so that one index means the same arm in all three.
      toll->_openStates.push_back(eng::Vec3(0, i == 0 ? 90.0f : -90.0f, 0));
      toll->_closedStates.push_back(eng::Vec3(0));
    }
    toll->FilterCollider = eng::GameObject::Create("Blocker", &go->transform());
    auto* till = eng::GameObject::Create("Till", &go->transform())->AddComponent<race::TollTill>();
    till->TollPriceText = eng::GameObject::Create("Price", &till->transform());
    toll->TollTill = till;
    // Comes last, once the arms, the blocker and the till are attached.
    toll->Init(filterId, materials->GetAtIndex(filterId), cost);
    return toll;
  }

  race::Tweakables* tweakables;
  race::MaterialManager* materials;
};
