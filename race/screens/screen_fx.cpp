/*
 * Drives a throbbing scale from the clock and starts a list of particle effects.
 */
#include "race/screens/screen_fx.h"

#include "engine/core/time.h"
#include "engine/render/particles.h"

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(Pulse)
RACE_COMPONENT_DEFINE(FxManager)

void Pulse::Update() {
  // The absolute value folds each one-second sine cycle into two swells, peaking at 0.25 s and
  // 0.75 s.
  const float s = 1.0f + std::fabs(std::sin(2.0f * eng::Mathf::PI * eng::Time::time()) * 0.033f);
  transform().SetLocalScale(eng::Vec3(s));
}

void FxManager::PlayParticleSystems(const std::vector<eng::Vec3>&) {
  for (auto& p : ParticleSystems)
    if (p) p->Play();
}

}  // namespace race
