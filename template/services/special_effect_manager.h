// Hands out pooled effects by kind: takes the next free one of the kind's pool, places and
// starts it. The flying 3D text gets its text, colour and offset here too.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/services/type_refs.h"

#include <string>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace tpl {

class CoreGameManager;
class SpecialEffect;
class SpecialEffectInfos;

class SpecialEffectManager : public eng::Behaviour {
  ENGINE_COMPONENT(SpecialEffectManager)
 public:
  static SpecialEffectManager* Instance() { return _instance.get(); }

  /// Parent of every effect pool.
  eng::ObjectRef<eng::GameObject> objAllFXPools;
  /// The last effect handed out.
  eng::ObjectRef<SpecialEffect> effect;

  /// Registers this manager (before core data makes the pools).
  void Init(CoreGameManager* game_);
  SpecialEffect* MakeNewEffect(EffectType typeEffect, eng::Vec3 pos, eng::Quat rot, bool isPlaySound = true,
                               float timeToStop = -1.0f, float timeToDestroy = -1.0f);
  SpecialEffect* MakeNewEffect(const TypeOfVFX& typeEffect, eng::Vec3 pos, eng::Quat rot, bool isPlaySound = true,
                               float timeToStop = -1.0f, float timeToDestroy = -1.0f);
  /// A flying effect at `pos` (jittered within 0.1 when asked) raised 0.5, with its sound,
  /// stopping after 1.3 s and back after 1.4 s.
  SpecialEffect* MakeNewEffectAndSetup(EffectType typeEffect, eng::Vec3 pos, eng::Quat rot, const std::string& text,
                                       eng::Color color, bool randomizePosition);
  /// The same with every choice given; only FlyingText3D uses the text, colour, offset,
  /// billboard and follow arguments.
  SpecialEffect* MakeNewEffectAndSetup(EffectType typeEffect, eng::Vec3 pos, eng::Quat rot, const std::string& text,
                                       eng::Color color, eng::Vec3 offset, bool billboard, bool follow,
                                       bool isPlaySound, float timeToStop, float timeToDestroy);

  /// Where screen-space effects go while there is no UI manager with an interactive canvas.
  eng::Transform* UIEffectsParent();

  void OnDestroy() override;

 private:
  SpecialEffect* MakeNewEffect(SpecialEffectInfos* info, eng::Vec3 pos, eng::Quat rot, bool isPlaySound,
                               float timeToStop, float timeToDestroy);
  eng::ObjectRef<CoreGameManager> _game;
  eng::ObjectRef<eng::Transform> _uiEffectsCanvas;
  static inline eng::ObjectRef<SpecialEffectManager> _instance;
};

}  // namespace tpl
