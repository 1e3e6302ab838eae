/*
 * Loads the publishing configuration when it is first asked for, and starts the Adjust SDK with
 * the token read from the kit settings.
 */
#include "eventkit/config/publishing_config.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/sdks.h"
#include "eventkit/events/precondition.h"

namespace eventkit {

std::shared_ptr<VykPublishingConfig> PublishingConfig::ConfigObject() {
  // A failed load leaves the pointer null, so the next call tries, and logs, again.
  if (!_configObject) _configObject = VykPublishingConfig::Load(VYKEventConfigConst::VYKEventSettingsAssetName);
  // An object assigned through SetConfigObject may arrive without its map, and Get throws for
  // every property until one is built.
  if (_configObject && !_configObject->Properties) _configObject->InitProperties();
  return _configObject;
}

std::string PublishingConfig::GetSetting(PropertiesEnum setting) {
  auto config = ConfigObject();
  if (!config) throw EventKitError("The publishing configuration is missing");
  return config->Get(setting);
}

void AdjustHelper::Start() {
  auto settings = KitSettings::Load();
  if (!settings) return;  // logged: the kit runs without attribution
  InitAdjust(settings->AdjustAppToken);
}

void AdjustHelper::InitAdjust(const std::string& adjustAppToken) {
  eng::AdjustConfig config(adjustAppToken, eng::AdjustEnvironment::Production, true);
  config.SetLogLevel(eng::AdjustLogLevel::Info).SetSendInBackground(true);
  eng::GameObject* host = eng::GameObject::Create("Adjust");
  host->AddComponent<AdjustSdkHost>();
  eng::Sdks::Adjust().Start(config);
}

}  // namespace eventkit
