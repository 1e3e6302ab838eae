/*
 * Registers enabled projectors with the render service and turns their settings into the matrix,
 * tint, texture and world box of one decal draw. RenderService::DrawProjectors calls BuildDraw for
 * each camera, culls by the box and redraws the opaque meshes it touches. Nothing is cached
 * between calls except the default spot texture.
 */
#include "engine/render/projector.h"

#include "engine/core/gameobject.h"
#include "engine/render/render_internal.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Projector::Projector() {
  material = std::make_shared<Material>("Projector", ShaderKind::Unlit);
  material->blend = BlendMode::Alpha;
  material->SetColor("_Color", Color(0, 0, 0, 0.5f));
}

void Projector::OnEnable() { RenderService::AddTo(RenderService::Get().projectors, this); }
void Projector::OnDisable() {
  if (auto* s = RenderService::Find()) RenderService::RemoveFrom(s->projectors, this);
}

ProjectorDraw Projector::BuildDraw() const {
  // Static, so the raw pointer left in d.texture stays valid after the return.
  static auto spot = Texture::SoftCircle(64);
  ProjectorDraw d{};
  Mat4 view = glm::inverse(TRS(transform().position(), transform().rotation(), Vec3(1)));
  // Keeps far beyond near, as both projections divide by their difference: near 0.1 with far 0
  // gives 0.1 and 0.101.
  float n = std::max(1e-3f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  float h = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * f;
  float w = h * aspectRatio;
  Mat4 proj = orthographic ? glm::orthoLH_NO(-w, w, -h, h, n, f) : glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspectRatio, n, f);
  d.viewProj = proj * view;
  d.direction = transform().forward();
  d.color = material ? material->GetColor("_Color") : Color(0, 0, 0, 0.5f);
  auto tex = material ? material->GetTexture("_ShadowTex") : nullptr;
  d.texture = tex ? tex.get() : spot.get();
  // The far face is the widest for a perspective projector; an orthographic one is a box.
  Bounds local{Vec3(0, 0, (n + f) * 0.5f), Vec3(w, h, (f - n) * 0.5f)};
  d.volume = local.Transformed(TRS(transform().position(), transform().rotation(), Vec3(1)));
  return d;
}

}  // namespace eng
