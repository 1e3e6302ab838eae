// Procedural tools and the music player: noise samples per algorithm (one layer and four
// fractal layers), a 256 x 256 texture of one channel, linking a 64 x 64 tile grid, and a music
// level's per-frame marker delivery over a long piece.
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "musictool/music_level_player.h"
#include "procedural/grid/grid_of_tiles.h"
#include "procedural/noise/noise.h"

#include <benchmark/benchmark.h>

namespace {

using namespace procedural;

// Each benchmark prepares its subject ahead of the timed loop and then repeats one operation on
// it, passing results to DoNotOptimize where the compiler could otherwise drop the work. The noise
// cases need no engine, while the grid and the music player are components and so create an engine
// first.
void BM_NoiseSample(benchmark::State& state) {
  auto algorithm = static_cast<Algorithm>(state.range(0));
  int layers = static_cast<int>(state.range(1));
  Noise noise(7);
  Channel c("c", algorithm);
  if (layers > 1) c.setFractal(layers, 2.0f, 0.5f);
  noise.addChannel(c);
  float x = 0, sum = 0;
  for (auto _ : state) {
    sum += noise.getNoise({x, 0.5f, x * 0.7f}, "c");
    // Moves the sample point on each pass, so the same coordinates are not measured over and over.
    x += 0.37f;
  }
  benchmark::DoNotOptimize(sum);
  state.SetLabel(std::string(ToString(algorithm)) + (layers > 1 ? " x4 layers" : ""));
  state.SetItemsProcessed(state.iterations());
}
// Six algorithms times two layer counts give twelve separate runs.
BENCHMARK(BM_NoiseSample)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 4}});

void BM_NoiseTexture256(benchmark::State& state) {
  Noise noise(7);
  noise.addChannel(Channel("clouds", Algorithm::Simplex2d, 24, NoiseStyle::Linear, 0, 1, Edge::Smooth)
                       .setFractal(4, 2.0f, 0.5f));
  std::vector<float> pixels(256 * 256);
  for (auto _ : state) {
    // Rows run along z and are stored one after another: x = 3, z = 2 lands at index 2 * 256 + 3 =
    // 515.
    for (int z = 0; z < 256; ++z)
      for (int x = 0; x < 256; ++x) pixels[z * 256 + x] = noise.getNoise({float(x), 0, float(z)}, "clouds");
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_NoiseTexture256)->Unit(benchmark::kMillisecond);

void BM_GridInitAndLink64(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Engine engine;
  auto* grid = eng::GameObject::Create("Board")->AddComponent<GridOfTiles>();
  for (auto _ : state) {
    // The same grid is initialised again on every pass, so the time covers repeated set-up as well
    // as linking.
    grid->Init<BaseTile>(64, 64, {1, 1}, true);
    grid->SetNeighbours({});
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_GridInitAndLink64)->Unit(benchmark::kMicrosecond);

// Ten minutes of sixteenth notes on four lines (9600 markers), played at 60 frames a second.
void BM_MusicPlayerFrame(benchmark::State& state) {
  using namespace musictool;
  eng::Log::SetEcho(false);
  eng::Engine engine;
  auto* player = eng::GameObject::Create("Level")->AddComponent<MusicLevelPlayer>();
  GameTrack track;
  track.groups.push_back({"Drums", {}});
  for (int line = 0; line < 4; ++line) {
    TrackLine l{"Drums_" + std::to_string(line), "Drums", {}};
    for (int i = 0; i < 2400; ++i) {
      TrackMarkerData m;
      m.position = i * 0.25 + line * 0.0625;
      l.markers.push_back(m);
    }
    track.groups[0].trackList.push_back(std::move(l));
  }
  size_t delivered = 0;
  double t = 0;
  player->PrepareEvents(track, [&](const std::vector<TrackMarkerData>& due) { delivered += due.size(); });
  for (auto _ : state) {
    t += 1.0 / 60.0;
    // Past the end of the track no markers would remain to deliver, so the events are prepared
    // afresh and time restarts at zero, with the clock paused to keep that out of the per-frame
    // figure.
    if (t > 600.0) {
      state.PauseTiming();
      player->PrepareEvents(track, [&](const std::vector<TrackMarkerData>& due) { delivered += due.size(); });
      t = 0;
      state.ResumeTiming();
    }
    player->SetTimePosition(t);
  }
  benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_MusicPlayerFrame);

}  // namespace

BENCHMARK_MAIN();
