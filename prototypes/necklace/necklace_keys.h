// The necklace scene's development keys and its round: the string is built when the scene
// starts, a result walks it up to the neck, a reset rebuilds it.
//   B add a bead in the middle    N take the middle piece away    K walk to the neck
//   C clean up the length         J move the clasps to suit the length
//   arrows move both clasps       (T rebuild: the necklace's own key)
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace proto {

class Necklace;

class NecklaceKeys : public eng::Behaviour {
  ENGINE_COMPONENT(NecklaceKeys)
 public:
  eng::ObjectRef<proto::Necklace> Necklace;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace proto
