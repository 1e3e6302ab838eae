// Colliders: box, sphere, capsule, convex hull and static triangle mesh.
//
// A collider belongs to the nearest enabled Rigidbody on its object or its parents (its shape
// joins that body), or is static when there is none. Its layer is its GameObject's layer and a
// change takes effect at the next physics step or query. Shapes follow the object's scale.
// A trigger never blocks; it reports OnTriggerEnter/Stay/Exit for every collider it overlaps
// when at least one of the two belongs to a Rigidbody (kinematic ones count).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <memory>
#include <vector>

class btCollisionShape;

namespace eng {

class Rigidbody;
namespace phys {
struct ColliderState;
struct WorldImpl;
}  // namespace phys

/// Surface response of a collider. Bullet multiplies the two sides' values.
struct PhysicMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
};

/// Base of every 3D collider.
class Collider : public Behaviour {
 public:
  Collider();
  Collider(const Collider& o);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Centre of the shape in the object's local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& center);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& material);
  /// The body this collider moves with, or nullptr for a static collider (or one not in the world).
  Rigidbody* attachedRigidbody() const;
  /// The layer the physics is using for this collider (the GameObject's, once synced).
  int layer() const;

  void OnEnable() override;
  void OnDisable() override;

  // Internal: the physics world's bookkeeping.
  phys::ColliderState* physicsState() const { return state_.get(); }
  /// A new Bullet shape at the given world scale, or nullptr (logged) for bad settings.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
  /// Brings a shape this collider made up to the given world scale in place; false when it
  /// cannot (a new one is made then).
  virtual bool ResizeShape(btCollisionShape&, const Vec3&) const { return false; }
  /// True for shapes Bullet cannot move (triangle meshes).
  virtual bool staticOnly() const { return false; }

 protected:
  /// Call after a shape setting changed: the shape is rebuilt at the next sync.
  void MarkShapeDirty();

 private:
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  PhysicMaterial material_;
  std::unique_ptr<phys::ColliderState> state_;
};

/// An axis-aligned box in the object's local frame.
class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& size);
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  Vec3 size_{1.0f};
};

/// A sphere; non-uniform scale uses the largest axis.
class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float radius() const { return radius_; }
  /// Changeable at run time (a pickup's trigger radius is set per pickup).
  void SetRadius(float radius);
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  bool ResizeShape(btCollisionShape& shape, const Vec3& scale) const override;

 private:
  float ScaledRadius(const Vec3& scale) const;
  float radius_ = 0.5f;
};

/// A capsule along a local axis; `height` is the full height including both caps.
class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Direction direction_ = Y;
};

/// The convex hull of a point cloud (a bead's mesh on a moving body).
class ConvexHullCollider final : public Collider {
  ENGINE_COMPONENT(ConvexHullCollider)
 public:
  const std::vector<Vec3>& points() const { return *points_; }
  void SetPoints(std::vector<Vec3> points);
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  // Shared between copies: many pickups or beads use one mesh.
  std::shared_ptr<const std::vector<Vec3>> points_ = std::make_shared<const std::vector<Vec3>>();
};

/// A static triangle mesh (ground, ramps). Not allowed on a Rigidbody: left out with an error.
class TriangleMeshCollider final : public Collider {
  ENGINE_COMPONENT(TriangleMeshCollider)
 public:
  struct Mesh {
    std::vector<Vec3> vertices;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> indices;
  };
  const Mesh& mesh() const { return *mesh_; }
  void SetMesh(Mesh mesh);
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  bool staticOnly() const override { return true; }

 private:
  std::shared_ptr<const Mesh> mesh_ = std::make_shared<const Mesh>();
};

}  // namespace eng
