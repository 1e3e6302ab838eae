// The trail of shed hair: breadcrumbs left behind a tracked object, so the hair seems to lie
// along the path. In moving mode (the default) the breadcrumbs glide along the recorded path,
// one desired point per TrackDistance travelled; in tracking mode one is dropped per distance.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
class Renderer;
class Transform;
}  // namespace eng

namespace proto {

class Breadcrumb : public eng::Behaviour {
  ENGINE_COMPONENT(Breadcrumb)
 public:
  std::vector<eng::ObjectRef<eng::Renderer>> Renderers;
  /// As the shared material of each renderer.
  void AssignMaterial(const std::shared_ptr<eng::Material>& material);
};

class BreadcrumbTrail : public eng::Behaviour {
  ENGINE_COMPONENT(BreadcrumbTrail)
 public:
  BreadcrumbTrail() = default;
  BreadcrumbTrail(const BreadcrumbTrail& o);

  eng::ObjectRef<Breadcrumb> BreadcrumbTemplate;
  eng::ObjectRef<eng::Transform> TransformToTrack;
  float TrackDistance = 0.5f;
  bool MoveDontTrack = true;
  /// Switches moving and tracking (the necklace uses the same letter in its own scene).
  eng::KeyCode ToggleKey = eng::KeyCode::T;

  /// Gives the breadcrumbs the hair's material and ties the trail to the game's resets.
  void Init(std::shared_ptr<eng::Material> material);
  void Start() override;
  void Update() override;

  /// A breadcrumb at the tracked object.
  void AddBreadcrumb();
  void AddBreadcrumb(eng::Transform* t);
  /// A breadcrumb at the oldest one, at the end of the trail.
  void AppendBreadcrumb();
  /// Records t's position as the newest desired point and forgets the oldest.
  void MoveBreadcrumb(eng::Transform* t);
  /// The newest desired position.
  eng::Vec3 LastPosition() const;
  /// Keeps only the newest breadcrumb.
  void OnReset();

  /// Newest first.
  const std::vector<eng::ObjectRef<Breadcrumb>>& breadcrumbs() const { return _breadcrumbs; }
  const std::vector<eng::Vec3>& desiredPositions() const { return _breadcrumbDesiredPositions; }

 private:
  Breadcrumb* MakeBreadcrumb(const eng::Vec3& position, const eng::Quat& rotation);
  void Glide();

  std::vector<eng::ObjectRef<Breadcrumb>> _breadcrumbs;
  std::vector<eng::Vec3> _breadcrumbDesiredPositions;
  std::shared_ptr<eng::Material> _hairMaterial;
};

}  // namespace proto
