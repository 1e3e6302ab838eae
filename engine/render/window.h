// The SDL2 platform backend: a window with a GL 3.3 core context (or SDL's offscreen driver
// over EGL), its events fed into the engine's input state, and presenting each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace eng {

struct WindowSettings {
  std::string title = "Stickman Race";
  /// Portrait like a phone.
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  /// Not shown on screen (tests, screenshots).
  bool hidden = false;
  /// SDL video driver to use ("offscreen" needs no display); empty lets SDL choose.
  std::string videoDriver;
};

namespace Window {
/// Opens the window and GL context for the current engine and installs the GL backend.
/// False with `error` set when no window or GL 3.3 context can be made.
bool Open(const WindowSettings& settings, std::string* error = nullptr);
bool isOpen();
/// Closes the window; the renderer falls back to the null backend.
void Close();
/// Drawable size in pixels (larger than the window size on high-DPI screens).
int drawableWidth();
int drawableHeight();
/// The GL renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
const std::string& glRenderer();
/// A message box for startup failures a player can see; falls back to stderr.
void ShowErrorBox(const std::string& title, const std::string& message);
/// True when an X11 or Wayland display is reachable.
bool displayAvailable();

// [SECTION] for other GL/SDL backends (the UI's GL drawing, Dear ImGui)
/// Sees every SDL event (as `const SDL_Event*`) before the game's input; returning true keeps
/// keyboard, mouse, touch and text events away from the input state (window events still apply).
using EventListener = std::function<bool(const void* sdlEvent)>;
uint64_t AddEventListener(EventListener listener);
void RemoveEventListener(uint64_t id);
/// The SDL_Window* and SDL_GLContext, or nullptr when no window is open.
void* nativeWindow();
void* glContext();
}  // namespace Window

}  // namespace eng
