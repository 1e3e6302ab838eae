/*
 * Forwards the game's SDK and haptics calls to the layers in the current registry. The registry is
 * looked up afresh on each call, so a replaced layer or another current engine takes effect at
 * once.
 */
#include "engine/core/log.h"
#include "engine/platform/platform_service.h"

namespace eng {
namespace {
// Refuses null and keeps the old layer, because the getters dereference the slot without a check.
template <class T>
void Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> sdk, const char* what) {
  if (!sdk) {
    Log::Error("Sdks: refused an empty {} layer", what);
    return;
  }
  // The assignment destroys the previous layer, so references obtained earlier from a getter must
  // not be used after this.
  slot = std::move(sdk);
}
}  // namespace

namespace Sdks {
IAnalyticsSdk& Analytics() { return *detail::Registry().analytics; }
IAppsFlyerSdk& AppsFlyer() { return *detail::Registry().appsFlyer; }
IAdjustSdk& Adjust() { return *detail::Registry().adjust; }
IFacebookSdk& Facebook() { return *detail::Registry().facebook; }
void SetAnalytics(std::unique_ptr<IAnalyticsSdk> sdk) { Replace(detail::Registry().analytics, std::move(sdk), "analytics"); }
void SetAppsFlyer(std::unique_ptr<IAppsFlyerSdk> sdk) { Replace(detail::Registry().appsFlyer, std::move(sdk), "AppsFlyer"); }
void SetAdjust(std::unique_ptr<IAdjustSdk> sdk) { Replace(detail::Registry().adjust, std::move(sdk), "Adjust"); }
void SetFacebook(std::unique_ptr<IFacebookSdk> sdk) { Replace(detail::Registry().facebook, std::move(sdk), "Facebook"); }
}  // namespace Sdks

namespace Haptics {
void Play(HapticType type) { detail::Registry().haptics->Play(type); }
void Vibrate() { detail::Registry().haptics->Vibrate(); }
IHapticsBackend& Backend() { return *detail::Registry().haptics; }
void SetBackend(std::unique_ptr<IHapticsBackend> backend) {
  Replace(detail::Registry().haptics, std::move(backend), "haptics");
}
}  // namespace Haptics

}  // namespace eng
