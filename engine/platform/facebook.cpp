#include "engine/platform/facebook.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_service.h"

namespace eng {

void FacebookSdkRecorder::Init(std::function<void()> onInitComplete) {
  Record("Init");
  if (*initialized_ || initPending_) {
    Log::Warning("[FacebookSdkRecorder] Init called again: ignored");
    return;
  }
  initPending_ = true;
  auto flag = initialized_;
  auto complete = [flag, cb = std::move(onInitComplete)] {
    *flag = true;
    if (cb) cb();
  };
  // Like the real SDK, readiness comes later: next frame (at once when no engine runs).
  if (!detail::RunNextFrame(complete)) complete();
}

void FacebookSdkRecorder::ActivateApp() {
  Record("ActivateApp");
  if (!*initialized_) {
    Log::Warning("[FacebookSdkRecorder] ActivateApp before the SDK is initialised: the real SDK would refuse it");
    return;
  }
  ++activations_;
}

}  // namespace eng
