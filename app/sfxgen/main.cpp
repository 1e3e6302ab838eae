// Writes the game's synthesised sound effects as WAV files: the race's (pickup, pay, ...) into
// the race sounds folder and every variant of the template's standard sounds into the template
// sounds folder. sfxgen [raceFolder [templateFolder]].
#include "engine/audio/sfx_synth.h"
#include "engine/core/files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
int Write(const std::string& folder, const std::string& base, const std::vector<int16_t>& samples) {
  std::string path = eng::Files::Join(folder, base + ".wav");
  std::string error;
  if (samples.empty() || !eng::Files::WriteAtomic(path, eng::Sfx::EncodeWav(samples, 22050), &error)) {
    std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", path.c_str(), samples.empty() ? "no samples" : error.c_str());
    return 1;
  }
  std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(samples.size()) / 22050.0);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : RACE_SOUNDS_DIR;
  std::string templateFolder = argc > 2 ? argv[2] : TEMPLATE_SOUNDS_DIR;
  int failures = 0;
  for (const std::string& name : eng::Sfx::Names()) failures += Write(folder, name, eng::Sfx::Synthesize(name, 22050));
  for (const auto& s : eng::Sfx::TemplateSounds())
    failures += Write(templateFolder, s.file, eng::Sfx::SynthesizeTemplate(s.sound, s.variant, 22050));
  return failures == 0 ? 0 : 1;
}
