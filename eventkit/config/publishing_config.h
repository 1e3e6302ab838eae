// Scene components of the publishing configuration: the asset's holder and the Adjust start.
#pragma once

#include "engine/core/component.h"
#include "eventkit/config/vyk_publishing_config.h"

#include <memory>
#include <string>

namespace eventkit {

/// Hands out the publishing configuration, loading "VYKEventSettingsPrototype" when none is assigned.
class PublishingConfig : public eng::Behaviour {
  ENGINE_COMPONENT(PublishingConfig)
 public:
  /// The asset (map built); nullptr when it cannot be loaded (the kit then runs disabled).
  std::shared_ptr<VykPublishingConfig> ConfigObject();
  void SetConfigObject(std::shared_ptr<VykPublishingConfig> config) { _configObject = std::move(config); }
  /// The value of one property; throws EventKitError when the asset or the property is missing.
  std::string GetSetting(PropertiesEnum setting);

 private:
  std::shared_ptr<VykPublishingConfig> _configObject;
};

/// Starts the Adjust attribution SDK with the kit's app token when it starts.
class AdjustHelper : public eng::Behaviour {
  ENGINE_COMPONENT(AdjustHelper)
 public:
  void Start() override;
  /// Production environment, Info log level, sending in the background, on a new "Adjust" object.
  static void InitAdjust(const std::string& adjustAppToken);
};

/// Marks the scene object that hosts the Adjust SDK.
class AdjustSdkHost : public eng::Behaviour {
  ENGINE_COMPONENT(AdjustSdkHost)
};

}  // namespace eventkit
