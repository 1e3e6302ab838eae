// Two small screen effects: a throb for any element, and a group of particle effects fired together.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

#include <vector>

namespace eng {
class ParticleSystem;
}

namespace race {

/// Swells its element by up to 3.3 % twice a second.
class Pulse : public eng::Behaviour {
  RACE_COMPONENT(Pulse)
 public:
  void Update() override;
};

/// Scene singleton firing every effect of its list at once (the win confetti).
class FxManager : public SceneSingleton<FxManager> {
  RACE_COMPONENT(FxManager)
 public:
  std::vector<eng::ObjectRef<eng::ParticleSystem>> ParticleSystems;
  /// Plays every effect; the positions are not used.
  void PlayParticleSystems(const std::vector<eng::Vec3>& positions = {});
};

}  // namespace race
