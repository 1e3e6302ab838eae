#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_service.h"

namespace eng::Platform {

bool RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
  if (!callback) return false;
  // A desktop has no advertising id; answer like a device with tracking limited, a frame later.
  bool queued = detail::RunNextFrame([cb = std::move(callback)] { cb("", false, ""); });
  if (!queued) Log::Warning("Advertising identifier asked with no engine running: no answer will come");
  return queued;
}

}  // namespace eng::Platform
