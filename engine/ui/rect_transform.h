// Rect transforms: the 2D layout of UI elements inside their parent's rectangle.
//
// A RectTransform sits beside the object's Transform. Anchors, pivot, anchored position and size
// are the truth; each layout pass writes the resulting local position into the Transform, so the
// Transform's local scale and rotation, its sibling order and world matrix serve the UI as they
// serve 3D objects. Moving the Transform directly (a tween of position) is picked up by the next
// layout pass as a change of the anchored position.
#pragma once

#include "engine/core/animated_float.h"
#include "engine/core/gameobject.h"
#include "engine/core/screen.h"

#include <string>

namespace eng::ui {

class Canvas;

/// The rectangle of a UI element relative to its parent's rectangle.
class RectTransform final : public Behaviour, public AnimatedFloatTarget {
  ENGINE_COMPONENT(RectTransform)
 public:
  /// An animator's clip drives the anchored position (animated::kAnchoredPositionX / Y).
  void SetAnimatedFloat(const std::string& name, float value) override;
  /// Normalised corners of the parent rectangle the element's corners are tied to.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// Normalised point of the element that its position refers to and that it rotates about.
  Vec2 pivot{0.5f, 0.5f};
  /// Pivot position relative to the anchors' reference point, in parent units.
  Vec2 anchoredPosition{0.0f, 0.0f};
  /// Size added to the distance between the anchors (the plain size when both anchors agree).
  Vec2 sizeDelta{100.0f, 100.0f};

  /// The element's rectangle in its own local space (origin at the pivot).
  Rect rect() const;
  /// Width and height of rect().
  Vec2 size() const;
  /// The parent's RectTransform, or nullptr at a UI root.
  RectTransform* parentRect() const;
  /// The root canvas this element is drawn by, or nullptr.
  Canvas* canvas() const;

  /// Sets the size along one axis keeping the anchors (as Unity's SetSizeWithCurrentAnchors).
  void SetSizeWithCurrentAnchors(int axis, float size);
  /// Anchors (0,0)-(1,1), offsets 0: the element fills its parent.
  void FillParent();
  /// Re-parents, keeping where the element is on screen (anchored position recomputed).
  void SetParentKeepScreenPosition(RectTransform* parent);
  /// The world positions of the four corners: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vec3 out[4]) const;

  /// Writes this element's local position from its settings (parents must be laid out first).
  void ApplyLayout();

  // Layout walks pass each parent's rectangle down, so a node costs the same at any depth.
  /// The rectangle this element gets inside a parent rectangle (nullptr: a UI root).
  Rect RectWithin(const Rect* parentRect) const;
  /// ApplyLayout with the parent's rectangle already known.
  void ApplyLayoutWithin(const Rect& parentRect);
  /// ApplyLayoutWithin on the element's Transform `t` (the walks hold it already), returning
  /// RectWithin(&parentRect): both from one look at the settings.
  Rect LayoutWithin(Transform& t, const Rect& parentRect);

 private:
  Vec2 AnchorReference(const Rect& parentRect) const;
  bool written_ = false;
  Vec2 lastWritten_{0.0f};
  Vec2 lastSize_{-1.0f};
};

/// Stacks the active children from the top down, as the template's menus list their rows.
class VerticalLayoutGroup final : public Behaviour {
  ENGINE_COMPONENT(VerticalLayoutGroup)
 public:
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  /// Stretch every child to the group's width (less padding); otherwise children keep their width.
  bool childControlWidth = true;
  /// Set the group's own height to fit its children (when its vertical anchors agree).
  bool fitHeightToContent = false;

  /// Positions the children; run by the layout pass before the children are laid out.
  void Arrange();
  /// Height the children need, padding included.
  float ContentHeight() const;
  /// Arrange with the group's own size already known (the layout walks); returns the size after
  /// fitting the height to the content.
  Vec2 ArrangeWithin(Vec2 selfSize);

 private:
  float ContentHeightWithin(Vec2 selfSize) const;
};

/// Keeps its element covering the screen's safe area (anchors follow Screen::safeArea()).
class SafeAreaPanel final : public Behaviour {
  ENGINE_COMPONENT(SafeAreaPanel)
 public:
  /// Re-applies the safe area when it changed; returns true when it did.
  bool Refresh();
  Rect lastSafeArea() const { return last_; }

 private:
  Rect last_{};
  int lastW_ = 0, lastH_ = 0;
};

/// Clips the drawing and touches of everything below to this element's rectangle.
class RectMask2D final : public Behaviour {
  ENGINE_COMPONENT(RectMask2D)
};

/// Creates a UI object (GameObject with a RectTransform) under `parent`.
RectTransform* CreateUiObject(std::string name, Transform* parent = nullptr);
inline RectTransform* CreateUiObject(std::string name, RectTransform* parent) {
  return CreateUiObject(std::move(name), parent ? &parent->transform() : nullptr);
}

/// Lays out the tree below `root` (root included) from its settings.
void LayoutTree(RectTransform& root);
/// Lays out the chain from the UI root down to `rt`, so queries on it see fresh geometry.
void LayoutChain(RectTransform& rt);

}  // namespace eng::ui
