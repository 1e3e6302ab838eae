// PhysicsWorld: the physics of one engine (Engine::Service), stepped at every fixed step.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <memory>

namespace eng {

namespace phys {
struct WorldImpl;
}

class PhysicsWorld final : public EngineService {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// The current engine's physics (made on first use).
  static PhysicsWorld& Get();

  /// One step of `seconds`: sync from the scene, simulate, write back, report contacts.
  /// The FixedStep hook calls it with Time::fixedDeltaTime(); 0 or less does nothing.
  void Step(float seconds);
  /// Brings the physics up to date with the scene (layers, transforms, enabled switches).
  void Sync();

  /// Number of fixed steps simulated so far.
  long long stepCount() const;
  phys::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<phys::WorldImpl> impl_;
  Engine* engine_ = nullptr;
  Engine::HookId hook_ = 0;
};

}  // namespace eng
