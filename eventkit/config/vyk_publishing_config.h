// The publishing configuration: the game's identity for the publisher, the attribution and
// event-service keys and the event endpoints, as 23 properties kept in a data file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eventkit {

/// Names of the configuration asset.
namespace VYKEventConfigConst {
inline constexpr const char* VYKEventSettingsAssetName = "VYKEventSettingsPrototype";
inline constexpr const char* VYKProtoSettingsName = "VYKProtoSettings";
inline constexpr const char* VYKEventSettingsAssetExtension = ".asset";
inline constexpr const char* VYKEventSettingsAssetFullName = "VYKEventSettingsPrototype.asset";
inline constexpr const char* VYKProtoSettingsAssetFullName = "VYKProtoSettings.asset";
inline constexpr const char* VYKEventSettingsPath = "Assets/VYKGameSettings/Resources";
/// Folder of the resource store that holds the kit's data files.
inline constexpr const char* ResourceFolder = "eventkit/";
}  // namespace VYKEventConfigConst

/// The properties, numbered as the asset stores them.
enum class PropertiesEnum {
  AppName = 0, PrototypeCode, IOSBundleID, IOSAppID, AndroidPackageName, Developer, Designer, DateStarted,
  PrototypeKey, FBAppID, FBPageID, InstagramID, CampaignID, AdsetID, AppsFlyerDevKey, EndPointDev, EndPointProd,
  IOSXAppKey, AndroidXAppKey, Release, PrototypeDBSheet, LatestBuildNumber, IOSSigningTeamID,
};
inline constexpr int kPropertyCount = 23;
/// The enumerator's name ("AppsFlyerDevKey").
const char* PropertyName(PropertiesEnum p);

/// The publishing configuration asset.
class VykPublishingConfig {
 public:
  /// One stored property: the editor's tooltip and the value.
  struct PropertyInfo {
    std::string Tooltip;
    std::string _value;
    const std::string& Value() const { return _value; }
    void SetValue(std::string v) { _value = std::move(v); }
  };

  /// The stored properties, in PropertiesEnum order (entries are shared with the map).
  std::vector<std::shared_ptr<PropertyInfo>> ListProperties;
  /// Built from the list by InitProperties; key = position in the list.
  std::optional<std::map<PropertiesEnum, std::shared_ptr<PropertyInfo>>> Properties;

  /// Refills the list with the 23 properties and their defaults. Keys, endpoints and links have
  /// no default in code: they come from the data file.
  void CreatePropertyList();
  /// Rebuilds the map from the list.
  void InitProperties();
  /// The value of a property; throws EventKitError when the map lacks it (a short list).
  const std::string& Get(PropertiesEnum p) const;
  /// True when the map holds the property.
  bool Has(PropertiesEnum p) const;

  /// EndPointProd when isRelease, else EndPointDev.
  const std::string& GetEventEndpoint(bool isRelease) const;
  /// The event service key of this build (AndroidXAppKey).
  const std::string& XAppKey() const { return Get(PropertiesEnum::AndroidXAppKey); }
  bool IsRelease() const { return _isRelease; }
  /// Stores the flag and writes "True"/"False" into the Release entry of the map and the list.
  void SetIsRelease(bool release);

  /// Reads the asset `name` from the resource store (eventkit/<name>.json). nullptr, with an error
  /// line, when the file is missing or malformed, or holds fewer than 23 properties.
  static std::shared_ptr<VykPublishingConfig> Load(const std::string& name = VYKEventConfigConst::VYKEventSettingsAssetName);
  /// Parses the asset's JSON text; nullptr with `error` set when it is not a complete asset.
  static std::shared_ptr<VykPublishingConfig> Parse(const std::string& jsonText, std::string* error);

 private:
  bool _isRelease = false;
};

/// Build-target settings asset; nothing in the game reads it.
struct CoreSettings {
  enum class BuildTarget { Vyk = 0, Prototype = 1 };
  BuildTarget CurrentBuildTarget = BuildTarget::Vyk;
};

/// The kit's own settings beside the publishing configuration (eventkit/kit_settings.json): what
/// has no property there, plus the network timeouts.
struct KitSettings {
  std::string AdjustAppToken;
  std::string ServerAppKey;
  std::string SessionPingEndpointProd;
  std::string SessionPingEndpointDev;
  double ConnectTimeoutSeconds = 10.0;
  double TotalTimeoutSeconds = 20.0;

  /// The session-ping endpoint chosen by the release flag.
  const std::string& SessionPingEndpoint(bool isRelease) const {
    return isRelease ? SessionPingEndpointProd : SessionPingEndpointDev;
  }
  /// Reads eventkit/kit_settings.json; nullopt, with an error line, when missing or incomplete.
  static std::optional<KitSettings> Load();
  static std::optional<KitSettings> Parse(const std::string& jsonText, std::string* error);
};

namespace DirectoryUtility {
/// The path element `index` places before the last ("/"-separated); index 0 without
/// keepExtention drops everything from the first ".". Empty, with an error line, out of range.
std::string GetPathElement(const std::string& path, int index, bool keepExtention);
}  // namespace DirectoryUtility

}  // namespace eventkit
