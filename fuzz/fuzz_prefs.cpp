// The preferences file, read by a new engine from its data folder.
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  fuzz::WriteScratch("prefs.json", data, size);
  eng::EngineConfig config;
  config.persistentDataPath = fuzz::Scratch().string();
  eng::Engine engine(config);
  (void)eng::PlayerPrefs::GetInt("General_Level");
  (void)eng::PlayerPrefs::GetFloat("Volume_SFX");
  (void)eng::PlayerPrefs::GetString("installation_id");
  return 0;
}
