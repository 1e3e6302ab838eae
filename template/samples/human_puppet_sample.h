// A dancing stickman puppet that a hit (Hit, or the H key) knocks into its ragdoll: it lies a
// couple of seconds, gets up where it fell and dances on. AddComponent on an object of a scene
// with physics (and a ground) is all it needs; the puppet is built under `parent` at Start.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace eng {
class Ragdoll;
class Stickman;
}  // namespace eng

namespace tpl {

class HumanPuppet;

class HumanPuppetSample : public eng::Behaviour {
  ENGINE_COMPONENT(HumanPuppetSample)
 public:
  enum class Phase { Dancing, Lying };

  /// Where the puppet stands; this object when unset.
  eng::ObjectRef<eng::Transform> parent;
  eng::Color color{0.25f, 0.6f, 1.0f, 1.0f};
  /// A new dance at random this often (seconds).
  float danceEverySeconds = 3.0f;
  /// How long it lies before it gets up.
  float lieSeconds = 2.0f;
  /// Impulse per body for a hit (kg·m/s).
  float hitPower = 7.0f;
  eng::KeyCode hitKey = eng::KeyCode::H;

  /// Knocks the puppet over along `dir` (its horizontal part; a little lift is added). A hit
  /// while it lies pushes it on.
  void Hit(eng::Vec3 dir);

  Phase phase() const { return _phase; }
  HumanPuppet* puppet() const { return _puppet.get(); }
  eng::Stickman* stickman() const { return _stickman.get(); }
  eng::Ragdoll* rig() const { return _rig.get(); }

  void Start() override;
  void Update() override;

 private:
  void GetUp();
  eng::ObjectRef<HumanPuppet> _puppet;
  eng::ObjectRef<eng::Stickman> _stickman;
  eng::ObjectRef<eng::Ragdoll> _rig;
  Phase _phase = Phase::Dancing;
  float _timer = 0.0f;
};

}  // namespace tpl
