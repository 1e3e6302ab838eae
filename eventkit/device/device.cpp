#include "eventkit/device/device.h"

#include "engine/core/prefs.h"
#include "engine/platform/platform.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>

namespace eventkit {

// [SECTION] installation id

InstallationIdProvider::InstallationIdProvider() : _installationId(GetOrGenerateInstallationId()) {}

std::string InstallationIdProvider::GetOrGenerateInstallationId() {
  std::string id = eng::PlayerPrefs::GetString(InstallationIdKey, "");
  if (!id.empty()) return id;
  uuid_t raw;
  uuid_generate_random(raw);
  char text[37];
  uuid_unparse_lower(raw, text);
  id = text;
  eng::PlayerPrefs::SetString(InstallationIdKey, id);
  // Saved at once, so a second provider of this launch and the next launch read the same id.
  eng::PlayerPrefs::Save();
  return id;
}

// [SECTION] advertising id

std::optional<std::string> AdvertisingIdUtils::_advertisingId;

void AdvertisingIdUtils::GetAsyncAdvertisingId(Callback callback) {
  if (_advertisingId) {
    callback(*_advertisingId);
    return;
  }
  eng::Platform::RequestAdvertisingIdentifier(
      [callback = std::move(callback)](const std::string& id, bool /*trackingEnabled*/, const std::string& /*error*/) {
        _advertisingId = id;
        callback(id);
      });
}

void AdvertisingIdUtils::ClearCache() { _advertisingId.reset(); }

// [SECTION] device module

std::unique_ptr<DeviceManager> DeviceModule::ProvideDeviceManager() {
  return std::make_unique<DeviceManagerImpl>(ProvideDeviceType(), ProvideDeviceCountry());
}

std::string DeviceModule::ProvideDeviceType() { return eng::Platform::deviceModel(); }

std::string DeviceModule::ProvideDeviceCountry() { return GetLocaleCode(); }

std::string DeviceModule::GetLocaleCode() {
  // The desktop's default locale stands where the phone asks java.util.Locale.
  std::string country = eng::Platform::localeCountry();
  std::transform(country.begin(), country.end(), country.begin(), [](unsigned char c) { return std::toupper(c); });
  return country;
}

// [SECTION] app tracking transparency

void AppTrackingTransparency::RequestAppTransparencyTracking(std::function<void()>, CompleteCallback) {}

void AppTrackingTransparency::ATTrequestCallback(AuthorizationStatus status) {
  CompleteCallback cb = std::move(_requestCompleteCallback);
  _requestCompleteCallback = nullptr;
  if (cb) cb(status);
}

}  // namespace eventkit
