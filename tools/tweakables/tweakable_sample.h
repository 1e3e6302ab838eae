// The sample tunable component: one field of every supported kind, and a class-wide one.
#pragma once

#include "engine/core/component.h"
#include "procedural/grid/direction.h"
#include "tools/tweakables/tweakable.h"

#include <string>

namespace procedural {
TWEAKABLE_ENUM(EnumDirection, None, North, South, West, East, NorthEast, SouthEast, SouthWest, NorthWest)
}

namespace Core {

class TweakableSample : public eng::Behaviour, public ITweakable {
  ENGINE_COMPONENT(TweakableSample)
  TWEAKABLE_COMPONENT(Core::TweakableSample)
 public:
  int integer = 0;
  int pouet = 12;
  bool isTrue = false;
  bool isFalse = false;
  std::string lala;
  eng::ObjectRef<eng::GameObject> roger;
  static inline float range = 0.1f;
  procedural::EnumDirection dir = procedural::EnumDirection::East;
  procedural::EnumDirection dir2 = procedural::EnumDirection::NorthEast;

  /// Sets its first values, then registers with the tweakables.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Core
