/*
 * Reads the kit's two JSON data files into objects and looks up their values. Each Load fetches
 * the text from the resource store, hands it to the matching Parse and logs the reason when that
 * fails, so callers only test for an empty result. A publishing configuration keeps its properties
 * in an ordered list, and InitProperties indexes the same shared entries by enum value; lookups go
 * through that index and throw until it exists. A path helper closes the code.
 */
#include "eventkit/config/vyk_publishing_config.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "eventkit/events/precondition.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace eventkit {
namespace {
// Indexed by the enum's value, so the order must follow PropertiesEnum exactly; a new property
// needs its name at the same position here and in the defaults table.
const char* const kNames[kPropertyCount] = {
    "AppName", "PrototypeCode", "IOSBundleID", "IOSAppID", "AndroidPackageName", "Developer", "Designer",
    "DateStarted", "PrototypeKey", "FBAppID", "FBPageID", "InstagramID", "CampaignID", "AdsetID",
    "AppsFlyerDevKey", "EndPointDev", "EndPointProd", "IOSXAppKey", "AndroidXAppKey", "Release",
    "PrototypeDBSheet", "LatestBuildNumber", "IOSSigningTeamID"};

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  // Two digits each for day, month and year without separators: six characters and the terminator,
  // which fit in buf.
  std::strftime(buf, sizeof buf, "%d%m%y", &tm);
  return buf;
}
}  // namespace

const char* PropertyName(PropertiesEnum p) {
  // An enum can hold a number outside its enumerators, for instance a key made from a list
  // position, so the index is checked before the array is read.
  auto i = static_cast<int>(p);
  return i >= 0 && i < kPropertyCount ? kNames[i] : "Unknown";
}

// Only the list is refilled. A map built earlier still points to the old entries until
// InitProperties runs again.
void VykPublishingConfig::CreatePropertyList() {
  ListProperties.clear();
  // (tooltip, default); secrets, endpoints and links stay empty here and live in the data file.
  const std::pair<const char*, std::string> defaults[kPropertyCount] = {
      {"Proto Name", ""},
      {"012-XYZ", ""},
      {"com.vyk.unity.sample.app", "com.vyk.unity.sample.app"},
      {"Given by Dev creating app on AppStore", ""},
      {"[Android package tooltip]", ""},
      {"Unowned", "Unowned"},
      {"Unowned", "Unowned"},
      {"Data the project started (DD/MM/YY)", Today()},
      {"name with _ for spaces (stickman_race)", "demo_prototype_app"},
      {"Given by UA", ""},
      {"Given by UA", ""},
      {"[placeholder tooltip]", ""},
      {"[placeholder tooltip]", ""},
      {"[placeholder tooltip]", ""},
      {"[AppsFlyer dev key]", ""},
      {"[End point DEV]", ""},
      {"[End point PROD]", ""},
      {"iOS X App Key", ""},
      {"Android X App Key", ""},
      {"Is release ?", "true"},
      {"", ""},
      {"00", "00"},
      {"", ""},
  };
  for (const auto& [tip, value] : defaults)
    ListProperties.push_back(std::make_shared<PropertyInfo>(PropertyInfo{tip, value}));
}

void VykPublishingConfig::InitProperties() {
  // Starts from an empty map, so no key survives from an earlier, longer list. The entries are
  // shared pointers, which makes a value set through the map visible in the list as well.
  Properties.emplace();
  for (size_t i = 0; i < ListProperties.size(); ++i)
    (*Properties)[static_cast<PropertiesEnum>(i)] = ListProperties[i];
}

bool VykPublishingConfig::Has(PropertiesEnum p) const { return Properties && Properties->count(p); }

// The reference points into the stored entry, so a later SetValue on that property changes what
// the caller sees.
const std::string& VykPublishingConfig::Get(PropertiesEnum p) const {
  if (!Has(p)) throw EventKitError(std::string("The given key '") + PropertyName(p) + "' was not present in the dictionary.");
  return Properties->at(p)->Value();
}

const std::string& VykPublishingConfig::GetEventEndpoint(bool isRelease) const {
  return Get(isRelease ? PropertiesEnum::EndPointProd : PropertiesEnum::EndPointDev);
}

void VykPublishingConfig::SetIsRelease(bool release) {
  _isRelease = release;
  const char* text = release ? "True" : "False";
  if (Has(PropertiesEnum::Release)) Properties->at(PropertiesEnum::Release)->SetValue(text);
  // The map may not exist yet, so the list is searched too, by tooltip because its entries carry
  // no key. When both share the entry, this repeats the same write.
  for (auto& p : ListProperties) {
    if (p->Tooltip == "Is release ?") {
      p->SetValue(text);
      break;
    }
  }
}

// [SECTION] loading

std::shared_ptr<VykPublishingConfig> VykPublishingConfig::Parse(const std::string& jsonText, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<VykPublishingConfig> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // With exceptions turned off, malformed text yields a discarded value, which the next line
  // tests.
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  const auto list = j.find("ListProperties");
  if (list == j.end() || !list->is_array()) return fail("no ListProperties list");
  // A longer list is accepted; its extra entries get map keys beyond the last enumerator.
  if (list->size() < kPropertyCount)
    return fail("only " + std::to_string(list->size()) + " of the " + std::to_string(kPropertyCount) + " properties");
  auto config = std::make_shared<VykPublishingConfig>();
  for (const auto& entry : *list) {
    // The object test must come first because value() throws on other JSON types. A missing Value
    // falls back to null, which is not a string. The index in the message is zero-based: it equals
    // the number of entries already read.
    if (!entry.is_object() || !entry.value("Value", nlohmann::json()).is_string())
      return fail("property " + std::to_string(config->ListProperties.size()) + " has no text Value");
    config->ListProperties.push_back(std::make_shared<PropertyInfo>(
        PropertyInfo{entry.value("Tooltip", std::string()), entry["Value"].get<std::string>()}));
  }
  // The flag has its own key and is false when that is absent; the text of the Release property is
  // not consulted.
  config->_isRelease = j.value("_isRelease", false);
  config->InitProperties();
  return config;
}

std::shared_ptr<VykPublishingConfig> VykPublishingConfig::Load(const std::string& name) {
  std::string rel = std::string(VYKEventConfigConst::ResourceFolder) + name + ".json";
  auto text = eng::Resources::LoadText(rel);
  if (!text) {
    eng::Log::Error("[PublishingConfig] the publishing configuration {} cannot be read; the event kit is disabled", rel);
    return nullptr;
  }
  std::string error;
  auto config = Parse(*text, &error);
  if (!config) eng::Log::Error("[PublishingConfig] the publishing configuration {} is unusable ({}); the event kit is disabled", rel, error);
  return config;
}

std::optional<KitSettings> KitSettings::Parse(const std::string& jsonText, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  // Called only after the object check further down. An empty string counts as missing here,
  // whereas a publishing property may be empty.
  auto text = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
      if (error) *error = std::string("no text ") + key;
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  KitSettings s;
  // The chain stops at the first failure, so the error names the first key that is missing.
  if (!text("AdjustAppToken", s.AdjustAppToken) || !text("ServerAppKey", s.ServerAppKey) ||
      !text("SessionPingEndpointProd", s.SessionPingEndpointProd) || !text("SessionPingEndpointDev", s.SessionPingEndpointDev))
    return std::nullopt;
  // The timeouts are optional: the member's initial value, 10 or 20 seconds, serves as the
  // fallback.
  s.ConnectTimeoutSeconds = j.value("ConnectTimeoutSeconds", s.ConnectTimeoutSeconds);
  s.TotalTimeoutSeconds = j.value("TotalTimeoutSeconds", s.TotalTimeoutSeconds);
  return s;
}

std::optional<KitSettings> KitSettings::Load() {
  const std::string rel = std::string(VYKEventConfigConst::ResourceFolder) + "kit_settings.json";
  auto textFile = eng::Resources::LoadText(rel);
  // This text stands when the file was not read; Parse overwrites it on each of its failures.
  std::string error = "cannot be read";
  std::optional<KitSettings> s = textFile ? Parse(*textFile, &error) : std::nullopt;
  if (!s) eng::Log::Error("[EventKit] the kit settings {} are unusable ({}); the event kit is disabled", rel, error);
  return s;
}

// [SECTION] paths

std::string DirectoryUtility::GetPathElement(const std::string& path, int index, bool keepExtention) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    // The piece after the last slash is added before the loop ends, so even an empty path gives
    // one element, and "a/b/" ends with an empty one.
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (index < 0 || static_cast<size_t>(index) >= parts.size()) {
    eng::Log::Error("[DirectoryUtility] path \"{}\" has no element {} from the end", path, index);
    return {};
  }
  // Counted from the end: for "maps/city/level.v2.json", index 1 gives "city" and index 0 the file
  // name.
  const std::string& element = parts[parts.size() - 1 - static_cast<size_t>(index)];
  // Cuts at the first dot, so "level.v2.json" becomes "level"; without a dot, find returns npos
  // and the whole element remains.
  if (index == 0 && !keepExtention) return element.substr(0, element.find('.'));
  return element;
}

}  // namespace eventkit
