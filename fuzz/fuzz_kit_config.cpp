// The event kit's configuration: the publishing asset and the kit settings.
#include "eventkit/config/vyk_publishing_config.h"

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text = fuzz::Text(data, size);
  std::string error;
  if (auto config = eventkit::VykPublishingConfig::Parse(text, &error)) {
    (void)config->XAppKey();
    (void)config->GetEventEndpoint(false);
    (void)config->GetEventEndpoint(true);
  }
  (void)eventkit::KitSettings::Parse(text, &error);
  return 0;
}
