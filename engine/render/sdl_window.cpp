// [SECTION] index: window service, event pump (sdl_input.cpp maps keys), presenting.
#include "engine/render/window.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/gl.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_internal.h"
#include "engine/render/sdl_input.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

// Owns the window and its GL context for one engine. Open builds them up in order of dependency
// and hooks Pump and Present into the frame; Close takes them down again. Listeners are kept apart
// from the window: they can be added before Open and survive Close.
class WindowService final : public EngineService {
 public:
  ~WindowService() override { Close(); }

  // An open window is closed first, so after a failure there is no window at all, not the old one.
  bool Open(const WindowSettings& s, std::string* error) {
    Close();
    // The reason arrives as its own string, already copied from SDL, so the cleanup in Close can't
    // overwrite it. Close copes with whatever part was built so far.
    auto fail = [&](std::string why) {
      if (error) *error = why;
      Close();
      return false;
    };
    // SDL picks the driver while the video subsystem starts, so this hint has to come before
    // SDL_InitSubSystem.
    if (!s.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, s.videoDriver.c_str());
    // Our input state makes the first touch drive the pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
    sdlUp_ = true;
    // One extra reference keeps the GL driver loaded after the last window closes (see Close).
    static bool driverPinned = false;
    if (!driverPinned) driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    // SDL reads these when it creates the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_) return fail(std::string("SDL window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    // The interval belongs to the current context, so this follows SDL_GL_MakeCurrent. A refusal
    // is only logged, and only when vsync was asked for.
    if (SDL_GL_SetSwapInterval(s.vsync ? 1 : 0) != 0 && s.vsync) Log::Info("Window: vsync not available ({})", SDL_GetError());
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = r ? r : "unknown";
    std::string err;
    auto backend = MakeGLBackend(&err);
    if (!backend) return fail(err);
    RenderService::Get().backend = std::move(backend);
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string(driver) == "offscreen";
    UpdateSize();
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    Engine& e = Engine::Current();
    // Set only once nothing more can make Open fail, so Close after a failed Open has no hooks to
    // remove.
    engine_ = &e;
    // Both hooks capture this, so they must be removed before the service goes. Present has to
    // come after the frame's drawing, since the swap hands over the back buffer.
    hooks_.push_back(e.AddHook(Engine::Phase::FrameBegin, [this] { Pump(); }, -100));
    hooks_.push_back(e.AddHook(Engine::Phase::Render, [this] { Present(); }, 1000));
    Log::Info("Window: {}x{} drawable {}x{}, driver {}, GL {}", s.width, s.height, drawW_, drawH_,
              SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", renderer_);
    return true;
  }

  void Close() {
    if (engine_)
      for (auto id : hooks_) engine_->RemoveHook(id);
    hooks_.clear();
    engine_ = nullptr;
    if (context_) {
      // The GL backend is replaced while its context still exists, because GL objects can't be
      // released once the context is deleted.
      if (auto* s = RenderService::Find()) s->backend = MakeNullBackend();
      GLContextLost();
      SDL_GL_DeleteContext(context_);
      context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // SDL video and the GL driver stay loaded for the rest of the process: unloading the driver
    // leaves its few process-long allocations unreferenced (leak reports), and a later window
    // (tests open several) would load it all again.
    sdlUp_ = false;
  }

  bool isOpen() const { return window_ != nullptr; }
  int drawW_ = 0, drawH_ = 0;
  std::string renderer_;
  std::vector<std::pair<uint64_t, Window::EventListener>> listeners_;
  uint64_t nextListener_ = 1;
  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  // Pixels and window points differ on high-DPI screens: 1600 pixels across 800 points give a
  // scale of 2. Drawable sizes are held at 1 or more, so code dividing by them never meets zero.
  void UpdateSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    drawW_ = std::max(1, w);
    drawH_ = std::max(1, h);
    pixelScale_ = ww > 0 ? static_cast<float>(drawW_) / ww : 1.0f;
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // With no usable DPI from SDL, 96 times the scale stands in, such as 192 at scale 2.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96.0f * pixelScale_;
    Screen::SetSize(drawW_, drawH_, ddpi);
  }

  void Pump() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      bool consumed = false;
      auto listeners = listeners_;  // a listener may remove itself
      for (auto& listener : listeners) {
        auto& fn = listener.second;  // a named reference: lambdas may not capture a structured binding in clang 14
        bool took = false;
        Engine::InvokeSafely("window event listener", [&] { took = fn(&ev); });
        // Every listener sees the event even when an earlier one took it. One removed meanwhile
        // still gets this event, as the loop runs over the copy.
        consumed = consumed || took;
      }
      // Quit, window and app events act even when consumed; only input is withheld from the game.
      switch (ev.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(false);
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(true);
          break;
        case SDL_APP_WILLENTERBACKGROUND: Application::SetPaused(true); SetFocus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); SetFocus(true); break;
        default:
          // Height comes before width in this call, with the scale between them.
          if (!consumed) FeedInput(ev, drawH_, pixelScale_, drawW_);
          break;
      }
    }
  }

  // Like a phone app, the game's clock stands still while the window is in the background.
  void SetFocus(bool focused) {
    Application::SetFocus(focused);
    if (engine_) engine_->SetSuspended(!focused);
  }

  void Present() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's surface is a pbuffer, whose swap does nothing: without a flush
    // the GL driver would keep gathering frames it never draws (memory grows every frame).
    if (offscreen_) glFlush();
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlUp_ = false;
  bool offscreen_ = false;
  float pixelScale_ = 1.0f;
  Engine* engine_ = nullptr;
  std::vector<Engine::HookId> hooks_;
};

// Doesn't need a current engine: without one, or without the service, the queries below fall back
// to false, 0, null or an empty string.
WindowService* Find() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindService<WindowService>() : nullptr;
}

}  // namespace

bool Window::Open(const WindowSettings& s, std::string* error) {
  RenderService::Get();  // made first so it outlives the window at shutdown
  return Engine::Current().Service<WindowService>().Open(s, error);
}
bool Window::isOpen() {
  auto* w = Find();
  return w && w->isOpen();
}
void Window::Close() {
  if (auto* w = Find()) w->Close();
}
int Window::drawableWidth() {
  auto* w = Find();
  return w ? w->drawW_ : 0;
}
int Window::drawableHeight() {
  auto* w = Find();
  return w ? w->drawH_ : 0;
}
const std::string& Window::glRenderer() {
  static const std::string none;
  auto* w = Find();
  return w ? w->renderer_ : none;
}

uint64_t Window::AddEventListener(EventListener l) {
  auto& w = Engine::Current().Service<WindowService>();
  w.listeners_.emplace_back(w.nextListener_, std::move(l));
  return w.nextListener_++;
}
void Window::RemoveEventListener(uint64_t id) {
  if (auto* w = Find()) std::erase_if(w->listeners_, [id](const auto& p) { return p.first == id; });
}
void* Window::nativeWindow() {
  auto* w = Find();
  return w ? w->window() : nullptr;
}
void* Window::glContext() {
  auto* w = Find();
  return w ? w->context() : nullptr;
}

// The text goes to stderr first, so it is kept even without a display. The box has no parent
// window, so it can be shown before Open too.
void Window::ShowErrorBox(const std::string& title, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  if (displayAvailable()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

// Only the environment is read, no connection is tried; a variable that is set but empty counts as
// absent.
bool Window::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace eng
