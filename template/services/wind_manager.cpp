/*
 * Builds the wind's two noise fields and its particle buffer in a single Init.
 */
#include "template/services/wind_manager.h"

#include "template/frame/core_game_manager.h"

namespace tpl {

void WindManager::Init(CoreGameManager* game_) {
  _game = game_;
  // Seeded from the frame's generator so a fixed-seed run blows the same wind.
  auto seed = [&] { return game_ ? static_cast<int64_t>(game_->RandomRange(0, 1 << 30)) : int64_t{1}; };
  // Strength draws its seed before direction; swapping the two or adding a draw between them
  // changes a fixed-seed run. Without a game both seeds are 1.
  _noiseWindStrenght = procedural::Noise(seed());
  _noiseWindStrenght->addChannel(
      procedural::Channel("WindStrenght", procedural::Algorithm::Turbulence3d, 5.0f, procedural::NoiseStyle::Linear, 0.0f, 1.0f, procedural::Edge::Smooth));
  _noiseWind = procedural::Noise(seed());
  _noiseWind->addChannel(
      procedural::Channel("Wind", procedural::Algorithm::Perlin3d, 1.0f, procedural::NoiseStyle::Linear, -1.0f, 1.0f, procedural::Edge::Smooth));
  // PartSystemWind must be set before Init, or the buffer is left empty.
  _particles.assign(PartSystemWind ? static_cast<size_t>(PartSystemWind->maxParticles) : 0u, eng::Particle{});
}

}  // namespace tpl
