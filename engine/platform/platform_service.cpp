/*
 * Holds one registry of SDK layers per engine and a queue of deferred callbacks: RunNextFrame
 * appends to the current engine's service, and the hook set in its constructor drains the queue at
 * FrameBegin.
 */
#include "engine/platform/platform_service.h"

namespace eng::detail {

PlatformRegistry::PlatformRegistry()
    : analytics(std::make_unique<GameAnalyticsRecorder>()),
      appsFlyer(std::make_unique<AppsFlyerRecorder>()),
      adjust(std::make_unique<AdjustRecorder>()),
      facebook(std::make_unique<FacebookSdkRecorder>()),
      haptics(std::make_unique<DesktopHapticsRecorder>()) {}

PlatformService::PlatformService() : engine_(&Engine::Current()) {
  hook_ = engine_->AddHook(Engine::Phase::FrameBegin, [this] { RunPending(); });
}

// The hook captures this, so it must be removed before the queue goes away.
PlatformService::~PlatformService() { engine_->RemoveHook(hook_); }

void PlatformService::RunPending() {
  // Answers queued while these run wait for the next frame.
  auto due = std::move(pending_);
  // A moved-from vector has unspecified contents; clearing makes it surely empty before callbacks
  // append again.
  pending_.clear();
  for (auto& fn : due) Engine::InvokeSafely("platform callback", fn);
}

PlatformRegistry& Registry() {
  if (Engine* e = Engine::TryCurrent()) return e->Service<PlatformService>().registry;
  static PlatformRegistry shared;
  return shared;
}

bool RunNextFrame(std::function<void()> fn) {
  Engine* e = Engine::TryCurrent();
  if (!e) return false;
  e->Service<PlatformService>().RunNextFrame(std::move(fn));
  return true;
}

}  // namespace eng::detail
