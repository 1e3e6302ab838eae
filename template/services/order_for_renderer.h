// Copies a sprite's draw ordering (sorting layer and order) onto a mesh, particle or trail
// renderer of the same object when it starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class SpriteRenderer;
}

namespace tpl {

class OrderForRenderer : public eng::Behaviour {
  ENGINE_COMPONENT(OrderForRenderer)
 public:
  enum class EnumRendererType { None = 0, MeshRenderer = 1, ParticleRenderer = 2, TrailRenderer = 3 };

  eng::ObjectRef<eng::SpriteRenderer> spriteRenderOrder;
  EnumRendererType rendererType = EnumRendererType::None;

  void Start() override;
};

const char* EnumName(OrderForRenderer::EnumRendererType t);

}  // namespace tpl
