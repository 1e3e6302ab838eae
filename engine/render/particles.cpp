/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Play, Pause and Stop
 * work on flags that Simulate reads. Simulate, called from LateUpdate, first ages, moves and
 * removes the living particles and then, while emitting, lets bursts, time and distance create new
 * ones through EmitOne. Submit reads the same particle list to write quads into the draw list.
 * Emission and movement are separate, so particles live on after Stop unless they are cleared.
 */
#include "engine/render/particles.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/render_internal.h"

namespace eng {
namespace {
std::shared_ptr<Material> DefaultParticleMaterial() {
  static std::shared_ptr<Material> m = [] {
    auto mat = Material::Transparent(Colors::white, "Particle");
    mat->SetMainTexture(Texture::SoftCircle(64));
    return mat;
  }();
  return m;
}
uint32_t NextSeed() {
  // Unsigned overflow wraps, which the generator relies on. A seed depends only on how many were
  // drawn before it, so the same order of creation gives the same seeds.
  static uint32_t n = 0x9e3779b9u;
  n = n * 1664525u + 1013904223u;
  return n;
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(NextSeed()) { SetSharedMaterial(DefaultParticleMaterial()); }

// Copies are new systems: same settings, no particles, their own random sequence.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o),
      duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake), startLifetime(o.startLifetime),
      startSpeed(o.startSpeed), startSize(o.startSize), startColor(o.startColor), startColorMax(o.startColorMax),
      gravityModifier(o.gravityModifier), drag(o.drag), simulationSpace(o.simulationSpace), maxParticles(o.maxParticles),
      simulationSpeed(o.simulationSpeed), rateOverTime(o.rateOverTime), rateOverDistance(o.rateOverDistance),
      bursts(o.bursts), shape(o.shape), shapeRadius(o.shapeRadius), shapeAngle(o.shapeAngle), shapeBox(o.shapeBox),
      colorOverLifetime(o.colorOverLifetime), sizeOverLifetime(o.sizeOverLifetime), rng_(NextSeed()) {}

void ParticleSystem::Awake() {}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Forgetting the old place keeps a move made while disabled from emitting by distance on the
  // next step.
  hasLastPosition_ = false;
  if (playOnAwake) Play(false);
}

// A deactivated system loses its particles, so a pooled effect starts clean.
void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  particles_.clear();
  playing_ = emitting_ = paused_ = false;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  auto all = gameObject().GetComponentsInChildren<ParticleSystem>(true);
  if (all.empty() || all[0] != this) all.insert(all.begin(), this);
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    // Resuming keeps the clock, the accumulators and the burst flags, and Pause left emitting_ as
    // it was. A system already emitting is left alone; any other restarts from time zero with its
    // living particles kept.
    if (p->paused_) {
      p->paused_ = false;
      p->playing_ = true;
      continue;
    }
    if (p->playing_ && p->emitting_) continue;
    p->playing_ = true;
    p->emitting_ = true;
    p->time_ = 0;
    p->cycle_ = 0;
    p->emitAccumulator_ = 0;
    p->distanceAccumulator_ = 0;
    p->burstDone_.assign(p->bursts.size(), false);
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->playing_ = false;
    p->emitting_ = false;
    p->paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->particles_.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren))
    if (p->playing_) {
      p->paused_ = true;
      p->playing_ = false;
    }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto self = const_cast<ParticleSystem*>(this);
  for (ParticleSystem* p : self->Family(withChildren))
    if (p->isEmitting() || p->paused_ || !p->particles_.empty()) return true;
  return false;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  auto range = [this](const MinMax& m) { return m.min + (m.max - m.min) * rng_.Value(); };
  auto unitSphere = [this] {
    for (;;) {
      Vec3 v(rng_.Value() * 2 - 1, rng_.Value() * 2 - 1, rng_.Value() * 2 - 1);
      float l = SqrMagnitude(v);
      // Points outside the ball are drawn again, as the cube's corners would otherwise favour
      // diagonal directions. Points close to zero are refused because they have no usable
      // direction.
      if (l <= 1.0f && l > 1e-6f) return v;
    }
  };
  Vec3 pos(0), dir(0, 0, 1);
  switch (shape) {
    case ParticleShape::Point: dir = Normalized(unitSphere()); break;
    case ParticleShape::Sphere:
      dir = Normalized(unitSphere());
      // Volume grows with the cube of the radius, so the cube root spreads particles evenly: a
      // draw of 0.125 gives half the radius, which encloses an eighth of the ball.
      pos = dir * (shapeRadius * std::cbrt(rng_.Value()));
      break;
    case ParticleShape::Hemisphere:
      dir = Normalized(unitSphere());
      dir.y = std::fabs(dir.y);
      pos = dir * (shapeRadius * std::cbrt(rng_.Value()));
      break;
    case ParticleShape::Cone: {
      float a = rng_.Value() * 2 * Mathf::PI, r = std::sqrt(rng_.Value());
      Vec2 disc(std::cos(a) * r, std::sin(a) * r);
      pos = Vec3(disc * shapeRadius, 0);
      // Particles lean more the further out they start: at 45 degrees the rim gives (1, 0, 1)
      // normalised, half way out about 26.6 degrees, and the centre goes straight along +z. The
      // clamp stays clear of 90 degrees, where the tangent has no bound.
      float tilt = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      dir = Normalized(Vec3(disc * tilt, 1.0f));
      break;
    }
    case ParticleShape::Box:
      pos = Vec3((rng_.Value() - 0.5f) * shapeBox.x, (rng_.Value() - 0.5f) * shapeBox.y, (rng_.Value() - 0.5f) * shapeBox.z);
      break;
  }
  Particle p;
  float speed = range(startSpeed);
  if (simulationSpace == ParticleSystemSimulationSpace::World) {
    // World particles are placed once at birth and then ignore the transform, whereas local ones
    // follow it until Submit converts them.
    p.position = transform().TransformPoint(pos);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The floor keeps Submit from dividing by a zero startLifetime.
  p.startLifetime = std::max(0.01f, range(startLifetime));
  p.remainingLifetime = p.startLifetime;
  p.startSize = range(startSize);
  p.startColor = startColorMax ? LerpColor(startColor, *startColorMax, rng_.Value()) : startColor;
  p.rotation = rng_.Value() * 360.0f;
  particles_.push_back(p);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (paused_) return;
  dt *= simulationSpeed;
  if (dt <= 0) return;
  // Gravity pulls along world down; local particles get it in the system's axes.
  Vec3 g(0, -9.81f * gravityModifier, 0);
  if (simulationSpace == ParticleSystemSimulationSpace::Local) g = transform().InverseTransformDirection(g);
  // Drag 2 with a step of 0.1 keeps 0.8 of the velocity; without the floor at 0, a large step
  // would reverse the direction.
  float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  for (auto& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

  if (!emitting_) return;
  time_ += dt;
  for (size_t i = 0; i < bursts.size(); ++i)
    if (i < burstDone_.size() && !burstDone_[i] && time_ >= bursts[i].time) {
      // The flag lets a burst fire once per cycle. A burst added after Play has no flag yet and
      // waits until the flags are reset.
      burstDone_[i] = true;
      Emit(bursts[i].count);
    }
  emitAccumulator_ += rateOverTime * dt;
  // Fractions carry over: 10 per second at steps of 0.016 adds 0.16 each time, so the seventh step
  // emits and leaves 0.12. The small tolerance stops rounding from delaying a due particle by a
  // step.
  while (emitAccumulator_ >= 1.0f - 1e-4f) {
    emitAccumulator_ -= 1.0f;
    EmitOne();
  }
  Vec3 here = transform().position();
  if (rateOverDistance > 0 && hasLastPosition_) {
    distanceAccumulator_ += Distance(here, lastPosition_) * rateOverDistance;
    while (distanceAccumulator_ >= 1.0f) {
      distanceAccumulator_ -= 1.0f;
      EmitOne();
    }
  }
  lastPosition_ = here;
  hasLastPosition_ = true;
  if (time_ >= duration) {
    if (loop) {
      // Subtracting rather than zeroing keeps the overrun: 5.02 with duration 5 starts the next
      // cycle at 0.02.
      time_ -= duration;
      ++cycle_;
      burstDone_.assign(bursts.size(), false);
    } else {
      emitting_ = false;
      playing_ = false;
    }
  }
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
  int n = std::min(size, particleCount());
  for (int i = 0; i < n; ++i) out[i] = particles_[static_cast<size_t>(i)];
  return n;
}
int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return particleCount();
}
void ParticleSystem::SetParticles(const Particle* in, int size) {
  size = std::clamp(size, 0, maxParticles);
  // Replaces the whole list. The caller's array must hold at least size particles with a non-zero
  // startLifetime, as Submit divides by it.
  particles_.assign(in, in + size);
}

Bounds ParticleSystem::bounds() const {
  Bounds b{transform().position(), Vec3(0)};
  bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  for (auto& p : particles_) b.Encapsulate(world ? p.position : transform().TransformPoint(p.position));
  return b;
}

void ParticleSystem::Submit(DrawList& list, const CameraView& view) {
  if (particles_.empty() || !sharedMaterial()) return;
  bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  const Mat4& m = transform().localToWorldMatrix();
  float scale = world ? 1.0f : transform().lossyScale().x;
  StreamScratch& scratch = Scratch();
  std::vector<StreamVertex>& verts = scratch.vertices;
  for (auto& p : particles_) {
    // Runs from 0 at birth to 1 at death: 0.5 left of 2 gives 0.75.
    float life = 1.0f - p.remainingLifetime / p.startLifetime;
    Color c = p.startColor;
    if (colorOverLifetime) c *= colorOverLifetime->Evaluate(life);
    float size = p.startSize * scale * (sizeOverLifetime ? sizeOverLifetime->Evaluate(life) : 1.0f);
    Vec3 centre = world ? p.position : Vec3(m * Vec4(p.position, 1));
    float a = p.rotation * Mathf::Deg2Rad, h = size * 0.5f;
    // Turning the camera's own axes keeps the quad facing it; at 90 degrees r points up and u
    // points left. Half the size is enough, because the corners lie on both sides of the centre.
    Vec3 r = (view.right * std::cos(a) + view.up * std::sin(a)) * h;
    Vec3 u = (view.up * std::cos(a) - view.right * std::sin(a)) * h;
    uint32_t col = PackColor(c);
    auto base = static_cast<uint32_t>(verts.size());
    verts.push_back({centre - r - u, col, {0, 0}});
    verts.push_back({centre - r + u, col, {0, 1}});
    verts.push_back({centre + r + u, col, {1, 1}});
    verts.push_back({centre + r - u, col, {1, 0}});
    scratch.indices.insert(scratch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  uint32_t base = list.AddVertices(verts.data(), verts.size());
  const Material* mat = sharedMaterial().get();
  // One depth, taken at the transform, stands for the whole system.
  list.AddStream(base, scratch.indices, mat, mat->mainTexture().get(), false, sortingLayerValue(), sortingOrder,
                 view.Depth(transform().position()));
}

}  // namespace eng
