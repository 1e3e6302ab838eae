// CPU particle systems: burst and rate emission, world or local simulation, start colour,
// child systems, read/write access to particles. Drawn as camera-facing quads, one draw each.
#pragma once

#include "engine/core/curve.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"

#include <memory>
#include <optional>
#include <vector>

namespace eng {

struct StreamVertex;

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };

/// One particle as GetParticles/SetParticles see it.
struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  Color startColor{1};
  float startSize = 1;
  float startLifetime = 1;
  /// Seconds left to live.
  float remainingLifetime = 1;
  float rotation = 0;
};

/// A number picked uniformly between min and max at each emission.
struct MinMax {
  float min = 1, max = 1;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

/// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
};

/// A particle effect; each system is one draw call.
class ParticleSystem final : public Renderer {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  ParticleSystem();
  ParticleSystem(const ParticleSystem& o);

  // [SECTION] main settings
  /// Seconds of one emission cycle.
  float duration = 1.0f;
  bool loop = true;
  bool playOnAwake = true;
  MinMax startLifetime{1.0f};
  MinMax startSpeed{2.0f};
  MinMax startSize{0.3f};
  Color startColor{1};
  /// A second colour: each particle picks between the two.
  std::optional<Color> startColorMax;
  float gravityModifier = 0;
  /// Speed lost per second, as a fraction (0.5: half each second).
  float drag = 0;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  int maxParticles = 1000;
  /// Scales the simulation time of this system.
  float simulationSpeed = 1.0f;

  // [SECTION] emission and shape
  float rateOverTime = 10.0f;
  /// Particles per unit the system moved (dust behind a runner).
  float rateOverDistance = 0;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.5f;
  float shapeAngle = 25.0f;
  Vec3 shapeBox{1};

  // [SECTION] over lifetime
  std::optional<Gradient> colorOverLifetime;
  std::optional<AnimationCurve> sizeOverLifetime;

  // [SECTION] control
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  /// Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  /// Still emitting or has live particles (children included).
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle.
  float time() const { return time_; }

  /// Copies up to `size` live particles into `out` (positions in the simulation space).
  int GetParticles(Particle* out, int size) const;
  int GetParticles(std::vector<Particle>& out) const;
  /// Replaces the first `size` live particles (extra ones are dropped).
  void SetParticles(const Particle* in, int size);
  void SetParticles(const std::vector<Particle>& in) { SetParticles(in.data(), static_cast<int>(in.size())); }

  /// Advances the simulation (LateUpdate does this with the frame time).
  void Simulate(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  bool cullByBounds() const override { return false; }
  void Submit(DrawList& list, const CameraView& view) override;

 private:
  std::vector<ParticleSystem*> Family(bool withChildren);
  void EmitOne();
  std::vector<Particle> particles_;
  bool playing_ = false, emitting_ = false, paused_ = false;
  float time_ = 0, emitAccumulator_ = 0, distanceAccumulator_ = 0;
  int cycle_ = 0;
  std::vector<bool> burstDone_;
  Vec3 lastPosition_{0};
  bool hasLastPosition_ = false;
  Random::Generator rng_;
};

}  // namespace eng
