#include "engine/ui/ui_renderer.h"

#include "engine/ui/dev_overlay.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_internal.h"

#include <SDL2/SDL.h>

#include <optional>

namespace eng::ui {

namespace {
std::optional<bool>& GlFlag() {
  static std::optional<bool> flag;
  return flag;
}
}  // namespace

void UiRenderer::SetGlAvailable(bool available) { GlFlag() = available; }

bool UiRenderer::GlAvailable() {
  if (GlFlag()) return *GlFlag();
  Engine* e = Engine::TryCurrent();
  if (!e || e->config().headless) return false;
  return SDL_GL_GetCurrentContext() != nullptr;
}

UiRenderer::UiRenderer() {
  Engine& e = Engine::Current();
  EventSystem::current();
  DevOverlay::current();
  // The renderer draws the 3D scene at order 0 and presents at 1000: canvases go in between,
  // the developer overlay above them.
  e.AddHook(Engine::Phase::Render, [this] { Draw(); }, 500);
  e.AddHook(Engine::Phase::Render, [] { DevOverlay::current().Draw(); }, 800);
}

UiRenderer::~UiRenderer() {
  // GL objects die with their context; delete them only while one is current.
  detail::DestroyGlBackend(static_cast<detail::GlBackend*>(backend_), SDL_GL_GetCurrentContext() != nullptr);
}

void UiRenderer::Install() { Engine::Current().Service<UiRenderer>(); }

void UiRenderer::Draw() {
  if (!GlAvailable()) return;
  auto data = EventSystem::current().BuildDrawData();
  if (!backend_) backend_ = detail::CreateGlBackend();
  if (!backend_) return;
  detail::RenderGl(static_cast<detail::GlBackend*>(backend_), data);
  ++framesDrawn_;
}

}  // namespace eng::ui
