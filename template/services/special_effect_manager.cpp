/*
 * Turns an effect kind into a running pooled effect. The public requests end in the private
 * overload, which takes an object from the pool of the kind's core data record and starts it. A
 * missing core data, record, pool or free object gives nullptr, so callers must test the result. A
 * record's pool has to exist before a request for its kind can succeed.
 */
#include "template/services/special_effect_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/ui.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/pool.h"
#include "template/services/special_effect.h"
#include "template/services/special_effect_text.h"
#include "template/ui/core_ui_manager.h"

namespace tpl {

void SpecialEffectManager::Init(CoreGameManager* game_) {
  // A second manager is only logged here and still takes over as the instance.
  if (_instance) eng::Log::Info("[SpecialEffectManager] Instance Singleton not null...");
  _game = game_;
  _instance = this;
}

void SpecialEffectManager::OnDestroy() {
  // Tests for itself first, so an older manager destroyed late does not unregister its successor.
  if (_instance.get() == this) _instance.reset();
}

eng::Transform* SpecialEffectManager::UIEffectsParent() {
  // The UI manager's interactive canvas when the game has one.
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  if (CoreUIManager* ui = game ? game->UIManager.get() : nullptr)
    if (ui->canvasInteractive) return ui->canvasInteractive.get();
  // Built on first need, then kept for later calls.
  if (!_uiEffectsCanvas) {
    // A screen overlay above the game's own canvases, so flying scores show over the HUD.
    eng::ui::Canvas* canvas = eng::ui::CreateCanvas("UIEffectsCanvas");
    canvas->sortingOrder = 50;
    canvas->transform().SetParent(&transform(), false);
    _uiEffectsCanvas = &canvas->transform();
  }
  return _uiEffectsCanvas.get();
}

SpecialEffect* SpecialEffectManager::MakeNewEffect(EffectType type, eng::Vec3 pos, eng::Quat rot, bool sound,
                                                   float stop, float destroy) {
  // Falls back to the running instances when this manager or its game has no reference. A kind
  // without a record gives nullptr with no log line.
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  tpl::CoreData* data = game && game->CoreData ? game->CoreData.get() : CoreData::Instance();
  SpecialEffectInfos* info = data ? data->GetSFXInfos(type) : nullptr;
  if (!info) return nullptr;
  return MakeNewEffect(info, pos, rot, sound, stop, destroy);
}

SpecialEffect* SpecialEffectManager::MakeNewEffect(const TypeOfVFX& type, eng::Vec3 pos, eng::Quat rot, bool sound,
                                                   float stop, float destroy) {
  return MakeNewEffect(type.valStandard, pos, rot, sound, stop, destroy);
}

SpecialEffect* SpecialEffectManager::MakeNewEffect(SpecialEffectInfos* info, eng::Vec3 pos, eng::Quat rot, bool sound,
                                                   float stop, float destroy) {
  // `info` is used without a null test, so callers pass an existing record.
  if (!info->pool) {
    eng::Log::Error("[SpecialEffectManager] MakeNewEffect iVFX: " + info->ToString() + " no pool!");
    return nullptr;
  }
  // The cast turns both an empty result and an element of another class into nullptr, so both end
  // in the error below.
  auto* fx = dynamic_cast<SpecialEffect*>(info->pool->NextInactiveElement());
  if (!fx) {
    eng::Log::Error("[SpecialEffectManager] MakeNewEffect iVFX: " + info->ToString() + " not enough pooled objects!");
    return nullptr;
  }
  effect = fx;
  fx->Init(pos, rot, sound, stop, destroy);
  return fx;
}

SpecialEffect* SpecialEffectManager::MakeNewEffectAndSetup(EffectType type, eng::Vec3 pos, eng::Quat rot,
                                                           const std::string& text, eng::Color color, bool randomize) {
  if (randomize) pos += eng::Random::insideUnitSphere() * 0.1f;
  // No billboard, no follow, sound on. A flying text's progress reaches 1 at 1.3 s, so its curves
  // finish 0.1 s before the return.
  return MakeNewEffectAndSetup(type, pos, rot, text, color, {0, 0.5f, 0}, false, false, true, 1.3f, 1.4f);
}

SpecialEffect* SpecialEffectManager::MakeNewEffectAndSetup(EffectType type, eng::Vec3 pos, eng::Quat rot,
                                                           const std::string& text, eng::Color color, eng::Vec3 offset,
                                                           bool billboard, bool follow, bool sound, float stop,
                                                           float destroy) {
  SpecialEffect* fx = MakeNewEffect(type, pos, rot, sound, stop, destroy);
  // Follow comes before billboard in SetupFly, the reverse of this signature; swapping the two
  // would still compile.
  if (fx && type == EffectType::FlyingText3D)
    if (auto* t3 = dynamic_cast<EffectText3D*>(fx)) t3->SetupFly(text, follow, color, offset, billboard);
  return fx;
}

}  // namespace tpl
