// Where the game finds the outside SDKs: one registry per engine, holding the stand-ins until a
// port installs the real ones. Game code only sees the interfaces.
#pragma once

#include "engine/platform/analytics.h"
#include "engine/platform/attribution.h"
#include "engine/platform/facebook.h"

#include <memory>

namespace eng::Sdks {

/// The analytics SDK (a GameAnalyticsRecorder unless replaced).
IAnalyticsSdk& Analytics();
/// The AppsFlyer SDK (an AppsFlyerRecorder unless replaced).
IAppsFlyerSdk& AppsFlyer();
/// The Adjust SDK (an AdjustRecorder unless replaced).
IAdjustSdk& Adjust();
/// The Facebook SDK (a FacebookSdkRecorder unless replaced).
IFacebookSdk& Facebook();

void SetAnalytics(std::unique_ptr<IAnalyticsSdk> sdk);
void SetAppsFlyer(std::unique_ptr<IAppsFlyerSdk> sdk);
void SetAdjust(std::unique_ptr<IAdjustSdk> sdk);
void SetFacebook(std::unique_ptr<IFacebookSdk> sdk);

}  // namespace eng::Sdks
