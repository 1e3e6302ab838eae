/*
 * Picks the renderer component named by the type setting and gives it the sprite's sorting layer
 * and order, once, at start. Later changes to the sprite's ordering are not followed.
 */
#include "template/services/order_for_renderer.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/trail.h"

namespace tpl {

const char* EnumName(OrderForRenderer::EnumRendererType t) {
  switch (t) {
    case OrderForRenderer::EnumRendererType::None: return "None";
    case OrderForRenderer::EnumRendererType::MeshRenderer: return "MeshRenderer";
    case OrderForRenderer::EnumRendererType::ParticleRenderer: return "ParticleRenderer";
    case OrderForRenderer::EnumRendererType::TrailRenderer: return "TrailRenderer";
  }
  // Reached by a value outside the enumeration, such as a number cast to it.
  return "Unknown";
}

void OrderForRenderer::Start() {
  eng::Renderer* target = nullptr;
  switch (rendererType) {
    case EnumRendererType::MeshRenderer: target = GetComponent<eng::MeshRenderer>(); break;
    case EnumRendererType::ParticleRenderer: target = GetComponent<eng::ParticleSystem>(); break;
    case EnumRendererType::TrailRenderer: target = GetComponent<eng::TrailRenderer>(); break;
    // None, the default setting, ends up here, so a component left unconfigured reports itself.
    default:
      eng::Log::Error(std::string("[OrderForRenderer] rendererType: ") + EnumName(rendererType) + " not supported");
      return;
  }
  // Both ends must exist before copying; otherwise the renderer keeps the ordering it had.
  if (!target || !spriteRenderOrder) {
    eng::Log::Error(std::string("[OrderForRenderer] no ") + EnumName(rendererType) + " or no sprite to copy on " + name());
    return;
  }
  target->sortingLayerName = spriteRenderOrder->sortingLayerName;
  target->sortingOrder = spriteRenderOrder->sortingOrder;
}

}  // namespace tpl
