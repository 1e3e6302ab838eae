// 2D trigger volumes on the x/y plane: a plain overlap test, enough for the few 2D triggers.
// A pair with at least one trigger reports OnTriggerEnter2D/OnTriggerExit2D to both objects
// after each fixed step; the layer matrix applies. Rotation is ignored (boxes stay axis-aligned).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Collider2D : public Behaviour {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t) { isTrigger_ = t; }
  const Vec2& offset() const { return offset_; }
  void SetOffset(const Vec2& o) { offset_ = o; }
  /// World centre on the x/y plane.
  Vec2 worldCenter() const;
  /// Whether the two shapes overlap now.
  bool Overlaps(const Collider2D& other) const;

  void OnEnable() override;
  void OnDisable() override;

  // Internal: shape queries for the overlap test.
  virtual bool isCircle() const = 0;
  virtual float worldRadius() const { return 0.0f; }
  virtual Vec2 worldHalfSize() const { return Vec2(0.0f); }

 private:
  bool isTrigger_ = false;
  Vec2 offset_{0.0f};
  // Never copied: a copy registers itself when it is enabled.
  struct Registered {
    bool value = false;
    Registered() = default;
    Registered(const Registered&) {}
    Registered& operator=(const Registered&) { return *this; }
  } registered_;
};

class CircleCollider2D final : public Collider2D {
  ENGINE_COMPONENT(CircleCollider2D)
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  bool isCircle() const override { return true; }
  float worldRadius() const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
  ENGINE_COMPONENT(BoxCollider2D)
 public:
  const Vec2& size() const { return size_; }
  void SetSize(const Vec2& s) { size_ = s; }
  bool isCircle() const override { return false; }
  Vec2 worldHalfSize() const override;

 private:
  Vec2 size_{1.0f};
};

}  // namespace eng
