// The template's effects, sounds and texts on the running frame (headless, test clock).
//   BM_EffectHandOut: one effect handed out, placed and started, and its return.
//   BM_FrameWithEffects/N: one frame with up to N coin bursts alive (the shipped pool holds 6):
//     pool updates, particles, sounds.
//   BM_SoundPlay: one play of a settings value (variant choice, its voice restarted).
//   BM_TextLookup: one localised text with "#X" replaced.
//   BM_FrameWithBullets/N: one frame with N pooled bullets in flight, one fired a frame.
//   BM_PastRecorderStep: one new position on a 5-unit trail (about 100 positions) and a look-back.
//   BM_EventRecorderCombo: one combo recorded and counted in 16 slots, with the expiry update.
#include "engine/core/core.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/services/bullet.h"
#include "template/services/cannon.h"
#include "template/services/core_data.h"
#include "template/services/event_recorder.h"
#include "template/services/gamestat.h"
#include "template/services/past_recorder.h"
#include "template/services/pool.h"
#include "template/services/sound_manager.h"
#include "template/services/special_effect.h"
#include "template/services/special_effect_manager.h"
#include "template/services/text_info.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

class BenchGame final : public tpl::BaseGameManager {
  ENGINE_COMPONENT(BenchGame)
 public:
  tpl::BaseUIManager* GetUIManager() override { return nullptr; }
  tpl::BaseCameraManager* GetCameraManager() override { return nullptr; }
  eng::Routine ctrn_NewGame() override { co_return; }
  int GetNbMaxLevel() override { return 0; }
  void DoUpdate() override {}
};

struct Frame {
  Frame() {
    dir = std::filesystem::temp_directory_path() / ("bench-template-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::EngineConfig c;
    c.persistentDataPath = dir.string();
    c.assetsPath = RACE_SOURCE_DIR "/assets";
    engine = std::make_unique<eng::Engine>(c);
    eng::Log::SetEcho(false);
    tpl::TemplateSetup setup;
    setup.gameManagerSpecific = eng::GameObject::Create("Game")->AddComponent<BenchGame>();
    setup.eventKit.startSessionPinger = false;
    game = tpl::BuildTemplateFrame(std::move(setup));
    for (int i = 0; i < 20 && !game->hasGameLoaded(); ++i) engine->RunFrames(1);
  }
  ~Frame() {
    engine.reset();
    eng::Log::SetEcho(true);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  tpl::CoreGameManager* game = nullptr;
};

void BM_EffectHandOut(benchmark::State& state) {
  Frame f;
  tpl::SpecialEffectManager& fx = *f.game->EffectManager;
  for (auto _ : state) {
    tpl::SpecialEffect* e = fx.MakeNewEffect(tpl::EffectType::TouchAStar, {0, 1, 0}, eng::Quat(1, 0, 0, 0), false, 0, 0);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_EffectHandOut);

void BM_FrameWithEffects(benchmark::State& state) {
  Frame f;
  tpl::SpecialEffectManager& fx = *f.game->EffectManager;
  tpl::SpecialEffectInfos& coins = *f.game->CoreData->GetSFXInfos(tpl::EffectType::GetCoin);
  const int n = static_cast<int>(state.range(0));
  int frame = 0;
  for (auto _ : state) {
    // Keep N alive: each lives about 0.7 s (42 frames); start N / 42 a frame.
    for (int i = 0; i < std::max(1, n / 42) && coins.pool->HasInactiveElement(); ++i)
      fx.MakeNewEffect(tpl::EffectType::GetCoin, {static_cast<float>(frame % 7), 0, 0}, eng::Quat(1, 0, 0, 0), true);
    f.engine->RunFrames(1);
    ++frame;
  }
  state.counters["active"] = static_cast<double>(coins.pool->activeCount());
}
BENCHMARK(BM_FrameWithEffects)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_SoundPlay(benchmark::State& state) {
  Frame f;
  tpl::SoundManager& snd = *f.game->SoundManager;
  eng::Transform* at = &eng::GameObject::Create("At")->transform();
  tpl::SoundSettings s(tpl::SoundRef::Core_GatherRuby1, 0, 1, 0.9f, 1.1f);
  for (auto _ : state) snd.PlayFromTransformLocalNeutral(s, at);
}
BENCHMARK(BM_SoundPlay);

void BM_TextLookup(benchmark::State& state) {
  Frame f;
  for (auto _ : state)
    benchmark::DoNotOptimize(tpl::InfoText::GetTextLocalizedFrom(tpl::EnumTextType::GameStatName_Level, "12"));
}
BENCHMARK(BM_TextLookup);

void BM_FrameWithBullets(benchmark::State& state) {
  Frame f;
  const int n = static_cast<int>(state.range(0));
  auto* model = eng::GameObject::CreateInactive("Bullet")->AddComponent<tpl::Bullet>();
  tpl::Pool* pool = tpl::Pool::Create("Bullets", n, model, true, nullptr);
  auto* cannon = eng::GameObject::Create("Cannon")->AddComponent<tpl::Cannon>();
  // Speed so that a bullet lives n frames: n in flight once the pool is warm.
  const float speed = 11.0f * 60.0f / static_cast<float>(n - 1);
  for (auto _ : state) {
    if (pool->HasInactiveElement()) cannon->DoGunShoot(pool, speed);
    f.engine->RunFrames(1);
  }
  state.counters["active"] = static_cast<double>(pool->activeCount());
}
BENCHMARK(BM_FrameWithBullets)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_PastRecorderStep(benchmark::State& state) {
  Frame f;
  auto* rec = eng::GameObject::Create("Trail")->AddComponent<tpl::PastRecorder>();
  rec->StartRecordPositions(5.0f);
  float z = 0.0f;
  for (auto _ : state) {
    z += 0.05f;
    rec->UpdateNewPosition({std::sin(z), 0.0f, z});
    benchmark::DoNotOptimize(rec->GetPosAtDist(2.5f, {0, 0, 0}));
  }
  state.counters["positions"] = rec->NbRecords();
}
BENCHMARK(BM_PastRecorderStep);

void BM_EventRecorderCombo(benchmark::State& state) {
  Frame f;
  auto* rec = eng::GameObject::Create("Events")->AddComponent<tpl::EventRecorder>();
  rec->InitRecord(2.0f, 16);
  tpl::InfoGamestat& played = *tpl::InfoGamestat::GetGameStat(tpl::EnumGamestatTypeStd::TimePlayedSecs);
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.2f;
    played.SetValueCurrentForced(t);
    rec->DoUpdate();
    rec->RecordEventNow(tpl::EnumEventToRecord::HitCombo);
    benchmark::DoNotOptimize(rec->CheckEventStreakLastXSecs(tpl::EnumEventToRecord::HitCombo, 1.0f));
  }
}
BENCHMARK(BM_EventRecorderCombo);

}  // namespace

BENCHMARK_MAIN();
