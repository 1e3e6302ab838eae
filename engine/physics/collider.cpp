/*
 * Keeps 3D colliders registered with the physics world and builds their Bullet shapes. Enabling
 * creates a state object and adds the collider to the current world; disabling removes it and
 * drops the state, so a null state means the collider is not in a world. Setters store the new
 * value and, while that state exists, flag what changed and queue the collider for the world to
 * process. The shape classes turn their settings and the world scale into a Bullet shape, or
 * return null after logging when the settings cannot form one.
 */
#include "engine/physics/collider.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/world_internal.h"

namespace eng {

using namespace phys;

Collider::Collider() = default;

// The state is left out on purpose: a copy starts outside the world and gets its own state when
// enabled.
Collider::Collider(const Collider& o)
    : Behaviour(o), isTrigger_(o.isTrigger_), center_(o.center_), material_(o.material_) {}

Collider::~Collider() {
  // Covers destruction while still enabled, when the world would otherwise keep a pointer to a
  // dead collider. After OnDisable the state is null and nothing is left to remove.
  if (state_) state_->world->RemoveCollider(this);
}

void Collider::OnEnable() {
  if (state_) return;
  state_ = std::make_unique<ColliderState>();
  // The world is remembered so that later calls reach the one this collider was added to, even if
  // the current world has changed.
  state_->world = &CurrentWorld();
  state_->transform = &transform();
  state_->world->AddCollider(this);
}

void Collider::OnDisable() {
  if (!state_) return;
  // The world has to let go of the collider before its state is freed.
  state_->world->RemoveCollider(this);
  state_.reset();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!state_) return nullptr;
  // While an attach is pending the stored body is not used and the owner is looked up instead. A
  // solid static-only shape cannot join a body, so it gets null; a trigger of the same shape is
  // still looked up.
  if (state_->needsAttach) return isTrigger_ || !staticOnly() ? state_->world->FindBody(this) : nullptr;
  return state_->body;
}

int Collider::layer() const { return state_ ? state_->layer : gameObject().layer(); }

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  // The collider is taken out under its old role first, then flagged and queued to be attached
  // again with the new one.
  if (state_) {
    state_->world->Detach(this);
    state_->needsAttach = true;
    state_->world->Queue(this);
  }
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  if (state_) {
    state_->seenVersion = 0;  // taken as a move at the next sync
    state_->world->Queue(this);
  }
}

// There is no check for an equal value, so each call on an enabled collider detaches it and
// attaches it again.
void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  if (state_) {
    state_->world->Detach(this);
    state_->needsAttach = true;
    state_->world->Queue(this);
  }
}

void Collider::MarkShapeDirty() {
  if (!state_) return;
  state_->shapeDirty = true;
  state_->seenVersion = 0;
  state_->world->Queue(this);
  // A shape inside a compound is part of its body's shape, so the body has to be marked as well.
  if (state_->inCompound && state_->body) state_->body->physicsState()->dirty = true;
  if (!state_->inCompound && !state_->object && !state_->needsAttach) {
    // Left out for a bad shape before: try again with the new settings.
    state_->needsAttach = true;
    state_->warnedBad = false;
  }
}

// [SECTION] shapes

namespace {
// Lower limit for half sizes, radii and mesh scale, so that zero settings still give a shape with
// some extent.
constexpr float kMinSize = 1e-4f;
float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// A scaled triangle mesh that owns the mesh data and the BVH it wraps.
class OwnedMeshShape final : public btScaledBvhTriangleMeshShape {
 public:
  // The base is initialised before the members, so bvh.get() runs before bvh is moved from.
  OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh, std::unique_ptr<btBvhTriangleMeshShape> bvh, const btVector3& scale)
      : btScaledBvhTriangleMeshShape(bvh.get(), scale), mesh_(std::move(mesh)), bvh_(std::move(bvh)) {}

 private:
  // Declared before bvh_ so that it is destroyed after it: the BVH shape refers to this mesh data.
  std::unique_ptr<btTriangleMesh> mesh_;
  std::unique_ptr<btBvhTriangleMeshShape> bvh_;
};
}  // namespace

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
  // The absolute value makes a mirrored scale harmless. Size (2, 0.02, 1) at scale 1 gives half
  // sizes (1, 0.01, 0.5), and the margin below becomes 0.005 instead of 0.04.
  Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(kMinSize));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet keeps its margin inside the box; a thin box needs a thinner one.
  box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return box;
}

void SphereCollider::SetRadius(float radius) {
  if (radius < 0.0f) {
    Log::Error("[Physics] SphereCollider '{}': radius {} below 0 is taken as 0", name(), radius);
    radius = 0.0f;
  }
  radius_ = radius;
  MarkShapeDirty();
}

// Radius 0.5 at scale (1, -3, 2) gives 1.5.
float SphereCollider::ScaledRadius(const Vec3& scale) const { return std::max(kMinSize, radius_ * MaxAbs(scale)); }

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
  return std::make_unique<btSphereShape>(ScaledRadius(scale));
}

// A pickup's trigger grows and shrinks with its tweens every step: the same sphere, a new radius.
bool SphereCollider::ResizeShape(btCollisionShape& shape, const Vec3& scale) const {
  // The cast below is valid only for a sphere; false makes the caller build a new shape.
  if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
  static_cast<btSphereShape&>(shape).setUnscaledRadius(ScaledRadius(scale));
  return true;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::max(0.0f, radius);
  MarkShapeDirty();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = std::max(0.0f, height);
  MarkShapeDirty();
}
void CapsuleCollider::SetDirection(Direction d) {
  direction_ = d;
  MarkShapeDirty();
}

// The two axes across the capsule scale its radius and the axis along it scales its height. Bullet
// wants the length without the caps: radius 0.5 and height 2 along Y at scale (2, 3, 1) give r = 1
// and 6 - 2 = 4. When the caps use up the whole height the length is 0 and the shape is a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
  Vec3 s = glm::abs(scale);
  int a = static_cast<int>(direction_);
  float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  float r = std::max(kMinSize, radius_ * radial);
  float cylinder = std::max(0.0f, height_ * s[a] - 2.0f * r);
  switch (direction_) {
    case X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

void ConvexHullCollider::SetPoints(std::vector<Vec3> points) {
  // Makes a new array instead of changing the old one, which copies of this collider may share.
  points_ = std::make_shared<const std::vector<Vec3>>(std::move(points));
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::MakeShape(const Vec3& scale) const {
  // Fewer than four points cannot enclose a volume.
  if (points_->size() < 4) {
    Log::Error("[Physics] ConvexHullCollider '{}' needs at least 4 points (has {})", name(), points_->size());
    return nullptr;
  }
  auto hull = std::make_unique<btConvexHullShape>();
  // The scale is baked into the points. Passing false puts off the bounding box update, so it must
  // be recalculated once after the loop.
  for (const Vec3& p : *points_) hull->addPoint(ToBt(p * scale), false);
  hull->recalcLocalAabb();
  if (points_->size() > 32) hull->optimizeConvexHull();
  hull->setMargin(0.01f);
  return hull;
}

void TriangleMeshCollider::SetMesh(Mesh mesh) {
  mesh_ = std::make_shared<const Mesh>(std::move(mesh));
  MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> TriangleMeshCollider::MakeShape(const Vec3& scale) const {
  const Mesh& m = *mesh_;
  // The loop that adds triangles reads three indices at a time without checks, so the count and
  // the range are verified first: 6 indices make two triangles, 7 are refused.
  if (m.indices.empty() || m.indices.size() % 3 != 0) {
    Log::Error("[Physics] TriangleMeshCollider '{}' needs whole triangles (has {} indices)", name(), m.indices.size());
    return nullptr;
  }
  for (uint32_t i : m.indices) {
    if (i >= m.vertices.size()) {
      Log::Error("[Physics] TriangleMeshCollider '{}': index {} is past its {} vertices", name(), i, m.vertices.size());
      return nullptr;
    }
  }
  // Asks for 32-bit indices, so meshes may exceed 65,536 vertices, and for three-component
  // vertices.
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  for (size_t i = 0; i < m.indices.size(); i += 3)
    mesh->addTriangle(ToBt(m.vertices[m.indices[i]]), ToBt(m.vertices[m.indices[i + 1]]),
                      ToBt(m.vertices[m.indices[i + 2]]), false);
  // Keeps a raw pointer to the mesh. Moving the unique_ptr later does not move the mesh itself, so
  // the pointer stays valid.
  auto bvh = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  Vec3 s = scale;
  // Only axes close to zero are replaced; larger negative values keep their sign, so a mirrored
  // mesh stays mirrored.
  for (int k = 0; k < 3; ++k)
    if (std::fabs(s[k]) < kMinSize) s[k] = kMinSize;
  return std::make_unique<OwnedMeshShape>(std::move(mesh), std::move(bvh), ToBt(s));
}

}  // namespace eng
