// Projectors: a colour and texture ("_Color", "_ShadowTex") projected along the object's
// forward onto the opaque surfaces below (blob shadows, ground markers, effect decals).
#pragma once

#include "engine/render/renderer.h"

namespace eng {

struct ProjectorDraw;

class Projector final : public Behaviour {
  ENGINE_COMPONENT(Projector)
 public:
  Projector();
  bool orthographic = true;
  /// Half the height of the projected area.
  float orthographicSize = 1.0f;
  float aspectRatio = 1.0f;
  float fieldOfView = 30.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 3.0f;
  /// Its "_Color" tints and its "_ShadowTex" shapes the decal (a soft spot by default).
  std::shared_ptr<Material> material;

  void OnEnable() override;
  void OnDisable() override;
  /// World to projector clip matrix and the box it covers.
  ProjectorDraw BuildDraw() const;
};

}  // namespace eng
