// The tutorial hand: draws a figure eight on the screen until the player first touches, and
// comes back after every reset.
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

namespace eng {
class TrailRenderer;
namespace ui {
class CanvasGroup;
}
}  // namespace eng

namespace race {

/// Scene singleton on a UI canvas; its hand object and world follower are shown and hidden.
class HandDrag : public SceneSingleton<HandDrag> {
  RACE_COMPONENT(HandDrag)
 public:
  /// Size of the figure eight, in canvas units.
  float Radius = 200.0f;
  /// The hand image (a UI object under the canvas; its local position is in canvas units).
  eng::ObjectRef<eng::GameObject> HandTransform;
  /// A world object kept one unit in front of the main camera under the hand, carrying the trail.
  eng::ObjectRef<eng::GameObject> HandTransformWorld;
  eng::ObjectRef<eng::TrailRenderer> TrailRenderer;
  /// The hand's fade group.
  eng::ObjectRef<eng::ui::CanvasGroup> FadeGroup;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Show();
  void Hide();
  /// While force-hidden the hand never shows; true also hides it now.
  void ForceHide(bool flag);
  bool visible() const { return _visible; }
  bool forceHidden() const { return _forceHide; }

 private:
  void SetTrail(bool on, bool clear);
  void SetShown(bool on);

  bool _forceHide = false;
  bool _visible = true;
};

}  // namespace race
