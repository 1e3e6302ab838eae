// Transform: position, rotation and scale in a parent/child hierarchy (see math.h for the frame).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace eng {

enum class Space { World, Self };

/// Hears when a transform's world pose goes out of date, by a change to it or to a parent: a
/// system that follows moving objects keeps its own list of them instead of checking them all.
/// Told once, when the pose stops being current; later changes are told only after someone has
/// read the pose again (the watcher reads it when it handles the change). Must not change
/// transforms from inside.
class TransformWatcher {
 public:
  virtual void WorldPoseChanged() = 0;

 protected:
  ~TransformWatcher() = default;

 private:
  friend class Transform;
  TransformWatcher* nextWatcher_ = nullptr;  // the transform's watchers, linked through them
};

class Transform final : public Component {
  ENGINE_COMPONENT(Transform)
 public:
  Transform();
  Transform(const Transform& o);

  // [SECTION] local
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }
  void SetLocalScale(const Vec3& s);
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  // [SECTION] world (read for every moving object every frame: the cached pose is inline)
  Vec3 position() const { return Vec3(localToWorldMatrix()[3]); }
  Quat rotation() const {
    if (dirty_) UpdateWorld();
    return worldRotation_;
  }
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  /// Approximate world scale (exact without rotated non-uniform parents).
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3s::forward; }
  Vec3 right() const { return rotation() * Vec3s::right; }
  Vec3 up() const { return rotation() * Vec3s::up; }
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3s::up);
  void LookAt(const Transform& target, const Vec3& worldUp = Vec3s::up) { LookAt(target.position(), worldUp); }

  const Mat4& localToWorldMatrix() const {
    if (dirty_) UpdateWorld();
    return world_;
  }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  /// Rotation only (no scale).
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return Inverse(rotation()) * d; }
  /// Rotation and scale, no translation.
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformVector(const Vec3& v) const;

  // [SECTION] hierarchy
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  /// Direct child by name, or a path "a/b/c" of names.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  /// Bumped on every change of this transform's world pose (also through a parent).
  uint64_t worldVersion() const {
    if (dirty_) UpdateWorld();
    return worldVersion_;
  }
  /// Set on every change; the user clears it.
  bool hasChanged = false;
  /// Bumped whenever any transform changes parent: caches of who sits below whom check it.
  static uint64_t hierarchyChanges() { return hierarchyChanges_; }
  /// Bumped whenever any child list changes (an object made under a parent, re-parented,
  /// reordered or destroyed): a cached walk order of a tree checks it.
  static uint64_t childListChanges() { return childListChanges_; }
  /// A watcher stays until removed; remove it before it or this transform goes away.
  void AddWatcher(TransformWatcher* w);
  void RemoveWatcher(TransformWatcher* w);

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void UpdateWorld() const;

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  TransformWatcher* watchers_ = nullptr;

  mutable bool dirty_ = true;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  uint64_t worldVersion_ = 0;
  inline static uint64_t hierarchyChanges_ = 0;
  inline static uint64_t childListChanges_ = 0;
};

}  // namespace eng
