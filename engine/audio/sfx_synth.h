// Our own short sound effects, synthesised (no recorded samples): pickup, pay, dash, boat, win,
// lose and button, and the template's standard sounds. app/sfxgen writes them to assets/sounds/
// and assets/template/sounds/ as WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::Sfx {
/// The names of the effects, in the order they are generated.
const std::vector<std::string>& Names();
/// Mono 16-bit samples of one effect; empty for an unknown name.
std::vector<int16_t> Synthesize(const std::string& name, int sampleRate = 22050);
/// The bytes of a mono 16-bit PCM WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

/// One file of the template's standard sounds: the sound ("Core_Buy"), its variant (from 1)
/// and the file's base name ("Core_Buy_1").
struct TemplateSound {
  std::string sound;
  int variant;
  std::string file;
};
/// Every variant of every standard sound of the template (21 sounds), in name order.
std::vector<TemplateSound> TemplateSounds();
/// Mono 16-bit samples of one variant; empty for an unknown sound or variant.
std::vector<int16_t> SynthesizeTemplate(const std::string& sound, int variant, int sampleRate = 22050);
}  // namespace eng::Sfx
