/*
 * Declares a component's tunable fields and ties its registration with the manager to its
 * lifetime, from Start to OnDestroy.
 */
#include "tools/tweakables/tweakable_sample.h"

#include "tools/tweakables/tweakable_manager.h"

namespace Core {

void TweakableSample::DeclareTweakables(TweakableBuilder<TweakableSample>& b) {
  b.Field("integer", &TweakableSample::integer)
      .Field("pouet", &TweakableSample::pouet, Tweakable(5))
      .Field("isTrue", &TweakableSample::isTrue)
      .Field("isFalse", &TweakableSample::isFalse)
      .Field("lala", &TweakableSample::lala)
      .Field("roger", &TweakableSample::roger)
      .Static("range", &TweakableSample::range, Tweakable(0.05f))
      .Field("dir", &TweakableSample::dir)
      .Field("dir2", &TweakableSample::dir2);
}

void TweakableSample::Start() {
  integer = 42;
  isTrue = true;
  lala = "la la lalala ";
  // Registering copies the current values into the editors, so it follows the assignments: the
  // editor for integer opens with 42.
  if (TweakableManager::inst) TweakableManager::inst->AddBehaviour(this);
}

void TweakableSample::OnDestroy() {
  if (TweakableManager::inst) TweakableManager::inst->RemoveBehaviour(this);
}

}  // namespace Core
