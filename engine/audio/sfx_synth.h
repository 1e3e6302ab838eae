// Our own short sound effects, synthesised (no recorded samples): pickup, pay, dash, boat, win,
// lose and button. app/sfxgen writes them to assets/sounds/ as WAV files.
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
}  // namespace eng::Sfx
