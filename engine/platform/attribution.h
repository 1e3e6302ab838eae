// The attribution SDKs (AppsFlyer, Adjust) behind small interfaces of our own, and their stand-ins.
#pragma once

#include "engine/platform/sdk_recorder.h"

#include <string>

namespace eng {

// [SECTION] AppsFlyer

/// What the game asks of the AppsFlyer SDK.
class IAppsFlyerSdk {
 public:
  virtual ~IAppsFlyerSdk() = default;
  virtual void SetIsDebug(bool debug) = 0;
  /// Configures the SDK with the publisher's dev key (a secret) and the store app id.
  virtual void InitSdk(const std::string& devKey, const std::string& appId) = 0;
  virtual void SetCustomerUserId(const std::string& id) = 0;
  virtual void StartSdk() = 0;
  /// The SDK's device id: empty until started, then the same text every time.
  virtual std::string GetAppsFlyerId() const = 0;
};

/// Stands in for the AppsFlyer SDK: records and logs every call (the dev key masked).
class AppsFlyerRecorder : public IAppsFlyerSdk, public SdkCallRecorder {
 public:
  AppsFlyerRecorder() : SdkCallRecorder("AppsFlyerRecorder") {}
  void SetIsDebug(bool debug) override;
  void InitSdk(const std::string& devKey, const std::string& appId) override;
  void SetCustomerUserId(const std::string& id) override;
  void StartSdk() override;
  std::string GetAppsFlyerId() const override { return started_ ? deviceId_ : std::string(); }

  bool isDebug() const { return debug_; }
  bool isStarted() const { return started_; }
  /// What InitSdk was given (kept in memory only, never logged in clear).
  const std::string& devKey() const { return devKey_; }
  const std::string& appId() const { return appId_; }
  const std::string& customerUserId() const { return customerUserId_; }

 private:
  bool debug_ = false;
  bool initialised_ = false;
  bool started_ = false;
  std::string devKey_, appId_, customerUserId_, deviceId_;
};

// [SECTION] Adjust

enum class AdjustEnvironment { Sandbox, Production };
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// The Adjust SDK's start configuration.
struct AdjustConfig {
  AdjustConfig(std::string token, AdjustEnvironment env, bool allowSuppressLogLevel = false)
      : appToken(std::move(token)), environment(env), allowSuppressLogLevel(allowSuppressLogLevel) {}
  std::string appToken;  // a secret: masked in logs
  AdjustEnvironment environment;
  bool allowSuppressLogLevel;
  AdjustLogLevel logLevel = AdjustLogLevel::Info;
  bool sendInBackground = false;

  AdjustConfig& SetLogLevel(AdjustLogLevel level) {
    logLevel = level;
    return *this;
  }
  AdjustConfig& SetSendInBackground(bool on) {
    sendInBackground = on;
    return *this;
  }
};

/// What the game asks of the Adjust SDK.
class IAdjustSdk {
 public:
  virtual ~IAdjustSdk() = default;
  virtual void Start(const AdjustConfig& config) = 0;
  virtual bool isStarted() const = 0;
};

/// Stands in for the Adjust SDK: records and logs every call (the app token masked).
class AdjustRecorder : public IAdjustSdk, public SdkCallRecorder {
 public:
  AdjustRecorder() : SdkCallRecorder("AdjustRecorder") {}
  void Start(const AdjustConfig& config) override;
  bool isStarted() const override { return started_; }
  /// The configuration of the last Start (or the empty-token default before any).
  const AdjustConfig& config() const { return config_; }

 private:
  bool started_ = false;
  AdjustConfig config_{"", AdjustEnvironment::Sandbox};
};

const char* ToString(AdjustEnvironment env);
const char* ToString(AdjustLogLevel level);

}  // namespace eng
