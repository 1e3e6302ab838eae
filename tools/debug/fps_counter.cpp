/*
 * Shows the frame rate pushed to it by a frame-rate manager's event. Start finds the manager and
 * subscribes, each event then sets the text and colour, and OnDestroy ends the subscription.
 * Showing and hiding switch the counter's own game object on and off.
 */
#include "tools/debug/fps_counter.h"

#include "engine/core/application.h"
#include "engine/core/gameobject.h"

#include <fmt/format.h>

namespace Core {

void FPSCounter::Init() { SetShown(false); }

eng::GameObject* FPSCounter::ReadOut() const { return &gameObject(); }

void FPSCounter::SetShown(bool shown) { ReadOut()->SetActive(shown); }
bool FPSCounter::isShown() const { return ReadOut()->activeSelf(); }
void FPSCounter::ToggleFrameRate() { SetShown(!isShown()); }

std::string FPSCounter::FormatFps(int fps) { return fmt::format("{:02}", fps); }

float FPSCounter::GradientPosition(int fps, int targetFrameRate) {
  // Without a positive target, 60 is assumed, so 30 fps gives 0.5. The result is not clamped: 120
  // fps gives 2.
  const int target = targetFrameRate > 0 ? targetFrameRate : 60;
  return static_cast<float>(fps) / static_cast<float>(target);
}

void FPSCounter::OnFpsUpdated(int fps) {
  if (!txt) return;
  txt->text = FormatFps(fps);
  txt->color = gradientFramerate.Evaluate(GradientPosition(fps, eng::Application::targetFrameRate()));
}

void FPSCounter::Start() {
  eventkit::FpsManagerBehavior* source = fpsManager ? fpsManager.get() : eng::FindObjectOfType<eventkit::FpsManagerBehavior>(true);
  if (!source) {
    eng::Log::Warning("[FPSCounter] no frame-rate manager in the scene: the read-out stays still");
    return;
  }
  // Kept apart from fpsManager so that OnDestroy unsubscribes from the manager actually used, even
  // if that field changes later. The callback captures this, so it must not outlive the counter.
  _listened = source;
  _subscription = source->FpsEvent().Subscribe(this, [this](int fps) { OnFpsUpdated(fps); });
}

void FPSCounter::OnDestroy() {
  if (_listened) _listened->FpsEvent().Unsubscribe(_subscription);
}

}  // namespace Core
