#include "engine/core/transform.h"

#include "engine/core/gameobject.h"

#include <algorithm>

namespace eng {
namespace {
uint64_t NextVersion() {
  static uint64_t v = 0;
  return ++v;
}
}  // namespace

// A new pose starts dirty with a version nobody has seen, so its first change (which stops at
// the dirty flag) is not mistaken for no change.
Transform::Transform() : worldVersion_(NextVersion()) {}
Transform::Transform(const Transform& o)
    : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_),
      worldVersion_(NextVersion()) {}

// A dirty transform's descendants are dirty too (a world pose is only worked out after its
// parent's), so a second change before anyone reads the pose stops here. Reading the version
// works the pose out, so nobody holds a version of a pose that is still to be worked out.
void Transform::MarkDirty() {
  hasChanged = true;
  if (dirty_) return;
  dirty_ = true;
  worldVersion_ = NextVersion();
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->WorldPoseChanged();
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddWatcher(TransformWatcher* w) {
  w->nextWatcher_ = watchers_;
  watchers_ = w;
}

void Transform::RemoveWatcher(TransformWatcher* w) {
  for (TransformWatcher** p = &watchers_; *p; p = &(*p)->nextWatcher_)
    if (*p == w) {
      *p = w->nextWatcher_;
      w->nextWatcher_ = nullptr;
      return;
    }
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  Mat4 local = TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);  // the parent is current now
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}
void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? Inverse(parent_->rotation()) * q : q);
  MarkDirty();
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = glm::normalize(parent_ ? Inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::Translate(const Vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const Vec3& e, Space space) {
  Quat r = Euler(e);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat r = AngleAxis(degrees, axis);
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}
void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 d = worldPoint - position();
  if (SqrMagnitude(d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
namespace {
// Most parents in a scene only move their children (roots of racers, pickups, panels). For such a
// pose the general inverse gives exactly the negated translation, so the shortcut below answers
// to the bit what the inverse would, at a fraction of its cost.
bool TranslationOnly(const Mat4& m) {
  return m[0] == Vec4(1, 0, 0, 0) && m[1] == Vec4(0, 1, 0, 0) && m[2] == Vec4(0, 0, 1, 0) && m[3].w == 1.0f;
}

// Every pose without a sheared parent (a rotation, then a scale per axis) has axes at right
// angles: turning back is projecting on each axis and dividing its length out, a fraction of the
// general inverse's work, equal to it within a few units in the last place. Nearly parallel,
// zero or sheared axes take the general inverse.
bool RigidAxes(const Mat4& m, Vec3& lengths2) {
  if (m[0].w != 0.0f || m[1].w != 0.0f || m[2].w != 0.0f || m[3].w != 1.0f) return false;
  const Vec3 x(m[0]), y(m[1]), z(m[2]);
  lengths2 = Vec3(glm::dot(x, x), glm::dot(y, y), glm::dot(z, z));
  if (!(lengths2.x > 1e-20f && lengths2.y > 1e-20f && lengths2.z > 1e-20f)) return false;
  constexpr float kSquare = 1e-12f;  // cos² of the angle between two axes
  const float xy = glm::dot(x, y), yz = glm::dot(y, z), zx = glm::dot(z, x);
  return xy * xy <= kSquare * lengths2.x * lengths2.y && yz * yz <= kSquare * lengths2.y * lengths2.z &&
         zx * zx <= kSquare * lengths2.z * lengths2.x;
}

Vec3 OnAxes(const Mat4& m, const Vec3& lengths2, const Vec3& v) {
  return Vec3(glm::dot(Vec3(m[0]), v) / lengths2.x, glm::dot(Vec3(m[1]), v) / lengths2.y,
              glm::dot(Vec3(m[2]), v) / lengths2.z);
}
}  // namespace

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  const Mat4& m = localToWorldMatrix();
  if (TranslationOnly(m)) return p - Vec3(m[3]);
  Vec3 lengths2;
  if (RigidAxes(m, lengths2)) return OnAxes(m, lengths2, p - Vec3(m[3]));
  return Vec3(glm::inverse(m) * Vec4(p, 1.0f));
}
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
  const Mat4& m = localToWorldMatrix();
  Vec3 lengths2;
  if (RigidAxes(m, lengths2)) return OnAxes(m, lengths2, v);
  return Vec3(glm::inverse(m) * Vec4(v, 0.0f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("Transform::SetParent: '{}' cannot become a child of its own descendant", name());
      return;
    }
  }
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  ++hierarchyChanges_;
  ++childListChanges_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = glm::normalize(parent_ ? Inverse(parent_->rotation()) * wr : wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  MarkDirty();
  gameObject().OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  std::erase(v, this);
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
  ++childListChanges_;
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace eng
