// Prepares the two noise fields of the wind (its strength and its direction) and a buffer for
// the particles that show it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/particles.h"
#include "procedural/noise/noise.h"

#include <optional>
#include <vector>

namespace tpl {

class CoreGameManager;

class WindManager : public eng::Behaviour {
  ENGINE_COMPONENT(WindManager)
 public:
  static constexpr int WindGridSize = 128;
  static constexpr float WindFactorPlayer = 0.13f;
  static constexpr float WindFactorEnemies = 0.11f;
  static constexpr float WindScale = 0.5f;

  /// Makes the noise fields and sizes the particle buffer from the wind's particle system.
  void Init(CoreGameManager* game_);
  void OnTravelAndLoadingDone() {}
  void DoUpdate() {}

  const procedural::Noise* NoiseWindStrenght() const { return _noiseWindStrenght ? &*_noiseWindStrenght : nullptr; }
  const procedural::Noise* NoiseWind() const { return _noiseWind ? &*_noiseWind : nullptr; }
  int ParticleBufferSize() const { return static_cast<int>(_particles.size()); }

  /// The particles showing the wind, or none.
  eng::ObjectRef<eng::ParticleSystem> PartSystemWind;

 private:
  eng::ObjectRef<CoreGameManager> _game;
  std::optional<procedural::Noise> _noiseWindStrenght;
  std::optional<procedural::Noise> _noiseWind;
  float _strenghWind = 0.0f;
  eng::Vec3 _offsetWindY{0, 3000, 0};
  std::vector<eng::Particle> _particles;
  eng::Vec3 _pos{0, 0, 0};
  eng::Vec3 _windForceV3{0, 0, 0};
  float _xWind = 0.0f;
  float _yWind = 0.0f;
  eng::Vec2 _windForce{0, 0};
  int _nbPartLive = 0;
};

}  // namespace tpl
