// Internal: the per-engine state of the platform module (SDK layers, haptics backend, answers
// due next frame).
#pragma once

#include "engine/core/engine.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sdks.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng::detail {

/// The SDK layers and haptics backend in use.
struct PlatformRegistry {
  PlatformRegistry();
  std::unique_ptr<IAnalyticsSdk> analytics;
  std::unique_ptr<IAppsFlyerSdk> appsFlyer;
  std::unique_ptr<IAdjustSdk> adjust;
  std::unique_ptr<IFacebookSdk> facebook;
  std::unique_ptr<IHapticsBackend> haptics;
};

/// One per engine: the registry and a queue of callbacks run at the next FrameBegin.
class PlatformService : public EngineService {
 public:
  PlatformService();
  ~PlatformService() override;
  void RunNextFrame(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
  PlatformRegistry registry;

 private:
  void RunPending();
  Engine* engine_ = nullptr;
  Engine::HookId hook_ = 0;
  std::vector<std::function<void()>> pending_;
};

/// The current engine's registry; without an engine, one shared by the process.
PlatformRegistry& Registry();
/// Queues `fn` for the next frame of the current engine; false (and nothing queued) without one.
bool RunNextFrame(std::function<void()> fn);

}  // namespace eng::detail
