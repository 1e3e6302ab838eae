// The physics module in one include: bodies, colliders, layers, contacts, queries, joints,
// ragdolls.
//
// Built on Bullet's discrete dynamics world. Callbacks are computed from Bullet's contact pairs
// after each fixed step and told once per collider pair, in a fixed order (exits, then enters,
// then stays; within each, by the colliders' creation order). Each goes to every Behaviour
// (enabled or not) on both colliders' objects, and on the attached Rigidbody's object when that
// is another one. A collider that is disabled or destroyed leaves its pairs silently (no Exit);
// enabled again inside a volume it enters anew.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"

#include <limits>
#include <optional>
#include <vector>

namespace eng {

/// The fixed set-up of the world, in one place (Bullet's own defaults are not relied on).
struct PhysicsSetup {
  /// y is up (see engine/core/math.h); capsules stand along it by default.
  static constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
  static constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
  /// The engine's default Time::fixedDeltaTime(); each step simulates exactly the current value.
  static constexpr float kDefaultFixedStep = 0.02f;
  static constexpr int kSolverIterations = 10;
  /// Solid pairs closer than this count as touching.
  static constexpr float kContactOffset = 0.01f;
};

/// Whether queries see triggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
};

/// A segment for the renderer's debug view.
struct DebugLine {
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  Color color{1.0f};
};

namespace Physics {
Vec3 gravity();
void SetGravity(const Vec3& g);
/// Default of QueryTriggerInteraction::UseGlobal (true).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

/// Colliders touching or inside the sphere, in creation order.
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// The closest hit along the ray, if any. `direction` need not be normalised.
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
/// Pushes every transform, layer and enabled change to the physics now (queries do it too).
void SyncTransforms();
/// Wireframes of every collider in the world: static grey, trigger green, dynamic yellow,
/// kinematic blue; joints magenta.
std::vector<DebugLine> DebugLines();
}  // namespace Physics

}  // namespace eng
