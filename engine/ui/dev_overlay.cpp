/*
 * Runs a Dear ImGui overlay over the game window: F1 toggles it, and a drawn frame shows the log
 * counters, the registered panels and the log window. The ImGui context is made on the first
 * visible draw, and g_owner lets one overlay at a time hold it. SDL events reach ImGui through an
 * event watch, and each frame ends by telling the EventSystem whether ImGui wants the mouse.
 */
#include "engine/ui/dev_overlay.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_renderer.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace eng::ui {

namespace {
// ImGui has one context per process; the overlay that made it owns it.
DevOverlay* g_owner = nullptr;

// SDL ignores the return value of an event watch, so returning 0 does not keep the event from the
// game.
int ForwardEvent(void*, SDL_Event* event) {
  if (g_owner && ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(event);
  return 0;
}
}  // namespace

DevOverlay::DevOverlay() {
  // The console's late update: after every LateUpdate, so a frame's lines arrive together.
  Engine::Current().AddHook(Engine::Phase::AfterLateUpdate, [this] { console_.LateUpdate(); }, 900);
}

DevOverlay::~DevOverlay() {
  if (!ready_ || g_owner != this) return;
  // The watch goes first, so no event is forwarded to a back end that is shutting down.
  SDL_DelEventWatch(&ForwardEvent, nullptr);
  if (SDL_GL_GetCurrentContext()) ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  g_owner = nullptr;
}

DevOverlay& DevOverlay::current() { return Engine::Current().Service<DevOverlay>(); }

int DevOverlay::AddPanel(std::string name, std::function<void()> draw) {
  panels_.push_back({nextPanel_, std::move(name), std::move(draw)});
  return nextPanel_++;
}

void DevOverlay::RemovePanel(int id) {
  std::erase_if(panels_, [id](const Panel& p) { return p.id == id; });
}

bool DevOverlay::EnsureContext() {
  if (ready_) return true;
  // A failure is remembered, so Draw does not retry and log every frame. Another owner is not a
  // failure: this overlay can still start once g_owner is null.
  if (failed_ || g_owner) return false;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!window || !context) {
    failed_ = true;
    Log::Warning("[DevOverlay] no SDL GL window; the developer overlay stays off");
    return false;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    Log::Error("[DevOverlay] Dear ImGui back ends failed to start");
    ImGui::DestroyContext();
    failed_ = true;
    return false;
  }
  SDL_AddEventWatch(&ForwardEvent, nullptr);
  window_ = window;
  g_owner = this;
  ready_ = true;
  return true;
}

void DevOverlay::Draw() {
  if (!UiRenderer::GlAvailable()) return;
  // Read before the visible check, so F1 can also bring a hidden overlay back.
  if (Input::GetKeyDown(KeyCode::F1)) visible = !visible;
  if (!visible) {
    // Without this, the last captured state would keep IsPointerOverGameObject true for the mouse.
    EventSystem::current().overlayWantsPointer = false;
    return;
  }
  if (!EnsureContext()) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Developer")) {
    console_.DrawCounters();
    ImGui::Checkbox("Log window", &showLogWindow);
    for (auto& p : panels_)
      if (ImGui::CollapsingHeader(p.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
        Engine::InvokeSafely("developer panel", p.draw);
  }
  // ImGui needs End even when Begin returned false for a collapsed window.
  ImGui::End();
  if (showLogWindow) console_.DrawWindow(&showLogWindow);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  EventSystem::current().overlayWantsPointer = ImGui::GetIO().WantCaptureMouse;
}

}  // namespace eng::ui
