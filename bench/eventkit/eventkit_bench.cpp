// The event kit's costs on the main thread: a 500-event batch to JSON, the offline store's
// encoding and save, and what one offline event costs the frame that sends it.
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/events/event.h"
#include "eventkit/sender/game_event_sender.h"
#include "eventkit/sender/game_event_storage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using namespace eventkit;

// Events as the kit makes them: a JSON value with escaped quotes and the five common fields.
std::vector<Event> KitEvents(int n) {
  std::vector<Event> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string value = R"({"level":)" + std::to_string(i % 40 + 1) + R"(,"total_played_game":)" + std::to_string(i) +
                        R"(,"time_played":)" + std::to_string(i * 37) + R"(,"status":"playing"})";
    out.push_back(Event::Builder(i % 3 ? "end_level" : "start_level", value)
                      .Put("installation_id", "3f2b9c1e-5a7d-4e08-9b61-2d4c8a7e0f13")
                      .Put("local_ts_millis", int64_t{1766600000000} + i * 1000)
                      .Put("online", i % 5 != 0)
                      .Put("vendor_id", "android-vendor-id")
                      .Put("apps_flyer_id", "1766600000000-1234567890123456789")
                      .Build());
  }
  return out;
}

std::string TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("bench_eventkit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_BatchJson500(benchmark::State& state) {
  auto events = KitEvents(500);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string json = Event::ToJson(events);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BatchJson500)->Unit(benchmark::kMicrosecond);

void BM_StoreEncode500(benchmark::State& state) {
  auto events = KitEvents(500);
  // EVENTKIT_BENCH_DUMP=FILE keeps the encoded store, to compare encoders byte for byte.
  if (const char* dump = std::getenv("EVENTKIT_BENCH_DUMP")) {
    auto bytes = GameEventStorage::Encode(events);
    std::ofstream(dump, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  for (auto _ : state) {
    auto bytes = GameEventStorage::Encode(events);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_StoreEncode500)->Unit(benchmark::kMicrosecond);

void BM_StoreDecode500(benchmark::State& state) {
  auto bytes = GameEventStorage::Encode(KitEvents(500));
  for (auto _ : state) {
    auto events = GameEventStorage::Decode(bytes);
    benchmark::DoNotOptimize(events.data());
  }
}
BENCHMARK(BM_StoreDecode500)->Unit(benchmark::kMicrosecond);

// Encoding plus the atomic replace of the file (write, flush to disk, rename).
void BM_StoreSave500(benchmark::State& state) {
  std::string dir = TempDir();
  GameEventStorage storage(dir + "/event-storage-path-3.dat");
  auto events = KitEvents(500);
  for (auto _ : state) storage.SaveEvents(events);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreSave500)->Unit(benchmark::kMicrosecond);

// What the sending frame pays for one event while offline, with the store holding 500.
void BM_OfflineSendEvent(benchmark::State& state) {
  std::string dir = TempDir();
  eng::Log::SetEcho(false);
  {
    eng::EngineConfig config;
    config.persistentDataPath = dir;
    eng::Engine engine(config);
    eng::Platform::ForceInternetReachable(false);
    auto* sender = eng::GameObject::Create("EventManager")->AddComponent<GameEventSender>();
    sender->logLevel = EnumLogLevel::disabled;
    sender->Init(false);
    for (int i = 0; i < 500; ++i) sender->SendEvent("fill", std::to_string(i));
    int i = 0;
    for (auto _ : state) sender->SendEvent("end_level", R"({"level":)" + std::to_string(++i) + "}");
    eng::Platform::ForceInternetReachable(std::nullopt);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OfflineSendEvent)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
