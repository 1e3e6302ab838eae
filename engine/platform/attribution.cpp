/*
 * Keeps the start flags, identifiers and configuration given to the attribution SDKs, while
 * handing each call to the recorder with secrets masked. StartSdk and Start record first and judge
 * afterwards, so refused calls appear in the record too. AppsFlyer needs InitSdk before StartSdk;
 * Adjust takes its whole configuration in one Start call.
 */
#include "engine/platform/attribution.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <chrono>
#include <random>

namespace eng {
namespace {
// Shaped like the real SDK's ids ("<install millis>-<19 digits>"); random so two installs differ.
std::string MakeDeviceId() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::random_device rd;
  // The bounds are the smallest and largest 19-digit numbers, so no padding is needed. The upper
  // one exceeds the signed 64-bit range, hence uint64_t.
  std::uniform_int_distribution<uint64_t> digits(1000000000000000000ull, 9999999999999999999ull);
  return fmt::format("{}-{}", ms, digits(rd));
}
}  // namespace

// [SECTION] AppsFlyer

void AppsFlyerRecorder::SetIsDebug(bool debug) {
  debug_ = debug;
  Record("SetIsDebug", {debug ? "true" : "false"});
}

void AppsFlyerRecorder::InitSdk(const std::string& devKey, const std::string& appId) {
  devKey_ = devKey;
  appId_ = appId;
  initialised_ = true;
  Record("InitSdk", {MaskSecret(devKey), appId});
  if (devKey.empty()) Log::Warning("[AppsFlyerRecorder] InitSdk without a dev key: the real SDK would not start");
}

void AppsFlyerRecorder::SetCustomerUserId(const std::string& id) {
  customerUserId_ = id;
  Record("SetCustomerUserId", {id});
}

void AppsFlyerRecorder::StartSdk() {
  Record("StartSdk");
  if (!initialised_) {
    Log::Warning("[AppsFlyerRecorder] StartSdk before InitSdk: not started");
    return;
  }
  if (!started_) {
    // Only the first start makes an id; repeated calls are recorded but leave it unchanged, so
    // GetAppsFlyerId keeps returning the same text.
    started_ = true;
    if (deviceId_.empty()) deviceId_ = MakeDeviceId();
  }
}

// [SECTION] Adjust

const char* ToString(AdjustEnvironment env) { return env == AdjustEnvironment::Production ? "Production" : "Sandbox"; }

const char* ToString(AdjustLogLevel level) {
  switch (level) {
    case AdjustLogLevel::Verbose: return "Verbose";
    case AdjustLogLevel::Debug: return "Debug";
    case AdjustLogLevel::Info: return "Info";
    case AdjustLogLevel::Warn: return "Warn";
    case AdjustLogLevel::Error: return "Error";
    case AdjustLogLevel::Assert: return "Assert";
    case AdjustLogLevel::Suppress: return "Suppress";
  }
  return "Info";
}

void AdjustRecorder::Start(const AdjustConfig& config) {
  // Stored before any check, so config() shows the latest request even when the call is refused or
  // ignored below.
  config_ = config;
  Record("Start", {MaskSecret(config.appToken), ToString(config.environment), ToString(config.logLevel),
                   config.sendInBackground ? "sendInBackground" : "noBackgroundSending",
                   config.allowSuppressLogLevel ? "allowSuppressLogLevel" : "noSuppressLogLevel"});
  if (started_) {
    Log::Warning("[AdjustRecorder] Start called again: the real SDK ignores it");
    return;
  }
  // started_ stays false here, so a later Start with a token can still succeed.
  if (config.appToken.empty()) {
    Log::Warning("[AdjustRecorder] Start without an app token: not started");
    return;
  }
  started_ = true;
}

}  // namespace eng
