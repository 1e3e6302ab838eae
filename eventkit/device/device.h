// Device identity for the event kit: installation id, advertising id, device model and country,
// and the app-tracking-transparency hooks (which do nothing outside iOS).
#pragma once

#include "eventkit/sessions/session_pinger.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eventkit {

/// A random id made once per installation and kept in the preferences store.
class InstallationIdProvider {
 public:
  static constexpr const char* InstallationIdKey = "installation_id";

  /// Reads the id, or makes, stores and saves a new one.
  InstallationIdProvider();
  const std::string& GetInstallationId() const { return _installationId; }
  /// The stored id when it is neither missing nor empty; otherwise a new lower-case UUID, stored and saved at once.
  static std::string GetOrGenerateInstallationId();

 private:
  std::string _installationId;
};

/// The platform's advertising identifier, cached for the process once it has answered.
class AdvertisingIdUtils {
 public:
  using Callback = std::function<void(const std::string& advertisingId)>;
  /// Calls `callback` now with the cached id, or when the platform answers.
  static void GetAsyncAdvertisingId(Callback callback);
  /// Forgets the cached answer (a new process, in tests).
  static void ClearCache();

 private:
  static std::optional<std::string> _advertisingId;
};

enum class RuntimeType { Android = 0, Ios = 1, Editor = 2, NotSupported = 3 };

/// What the kit asks about the device.
class DeviceManager {
 public:
  virtual ~DeviceManager() = default;
  virtual const std::string& GetDeviceType() const = 0;
  virtual const std::string& GetDeviceCountry() const = 0;
  virtual bool IsIpad() const = 0;
  virtual bool IsIphoneWithNotch() const = 0;
  virtual bool IsEditor() const = 0;
  virtual bool IsDevelopmentBuild() const = 0;
  virtual RuntimeType GetRuntimeType() const = 0;
  virtual DeviceTarget GetDeviceTarget() const = 0;
};

/// The device manager of this build (it reports itself as the Android build the publisher knows).
class DeviceManagerImpl final : public DeviceManager {
 public:
  DeviceManagerImpl(std::string deviceType, std::string deviceCountry)
      : _deviceType(std::move(deviceType)), _deviceCountry(std::move(deviceCountry)) {}
  const std::string& GetDeviceType() const override { return _deviceType; }
  const std::string& GetDeviceCountry() const override { return _deviceCountry; }
  bool IsIpad() const override { return false; }
  bool IsIphoneWithNotch() const override { return false; }
  bool IsEditor() const override { return false; }
  bool IsDevelopmentBuild() const override { return false; }
  RuntimeType GetRuntimeType() const override { return RuntimeType::Android; }
  DeviceTarget GetDeviceTarget() const override { return DeviceTarget::Android; }

 private:
  std::string _deviceType;
  std::string _deviceCountry;
};

/// Makes the device manager from the platform's device model and locale.
namespace DeviceModule {
std::unique_ptr<DeviceManager> ProvideDeviceManager();
std::string ProvideDeviceType();
/// The upper-case country code of the default locale, or empty.
std::string ProvideDeviceCountry();
std::string GetLocaleCode();
}  // namespace DeviceModule

/// App-tracking transparency: only iOS asks; here every hook is a no-op.
class AppTrackingTransparency {
 public:
  enum class AuthorizationStatus { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };
  using CompleteCallback = std::function<void(AuthorizationStatus)>;

  static inline bool ForceRequestTracking = false;
  static constexpr const char* FirstSessionFlagName = "att_first_session";

  static void HandleAppsFlyerStart() {}
  static bool ShouldWaitForATTAuthorization() { return false; }
  static void RequestAppTransparencyTracking(std::function<void()> requestSentCallback, CompleteCallback requestCompleteCallback);
  /// Hands `status` to the stored completion callback once, then forgets it.
  static void ATTrequestCallback(AuthorizationStatus status);
  static bool IsOsVersionAtLeast(int major, int minor) {
    (void)major, (void)minor;
    return false;
  }

 private:
  static inline CompleteCallback _requestCompleteCallback;
};

}  // namespace eventkit
