// Writes the game's synthesised sound effects (pickup, pay, ...) as WAV files.
#include "engine/audio/sfx_synth.h"
#include "engine/core/files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : RACE_SOUNDS_DIR;
  int failures = 0;
  for (const std::string& name : eng::Sfx::Names()) {
    auto samples = eng::Sfx::Synthesize(name, 22050);
    std::string path = eng::Files::Join(folder, name + ".wav");
    std::string error;
    if (!eng::Files::WriteAtomic(path, eng::Sfx::EncodeWav(samples, 22050), &error)) {
      std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", path.c_str(), error.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(samples.size()) / 22050.0);
  }
  return failures == 0 ? 0 : 1;
}
