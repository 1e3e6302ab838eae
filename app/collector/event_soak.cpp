// event_soak --url URL --data-dir DIR [--events N] [--per-frame K] [--assets DIR]
// event_soak --list-store FILE      prints the value of every "soak" event in an offline store
//
// Sends N numbered events ("soak", value "0".."N-1") through the event kit to URL, K per frame,
// then runs until every one has been answered, and exits 0. The next number to send is kept in
// DIR/soak-next.txt, so a run killed at any moment and started again goes on where it stopped;
// the kit's own offline store in DIR carries what was stored or on the wire. For checking that
// the kit delivers each event once through a failing service (scripts/event_soak.sh).
#include "engine/core/core.h"
#include "engine/core/files.h"
#include "engine/platform/platform.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/sender/game_event_sender.h"
#include "eventkit/sender/game_event_storage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifndef RACE_DEFAULT_ASSETS_DIR
#define RACE_DEFAULT_ASSETS_DIR "assets"
#endif

namespace {
int Usage() {
  std::fprintf(stderr, "usage: event_soak --url URL --data-dir DIR [--events N] [--per-frame K] [--assets DIR]\n"
                       "       event_soak --list-store FILE\n");
  return 2;
}

int ListStore(const std::string& path) {
  auto bytes = eng::Files::ReadBytes(path);
  if (!bytes) return 0;  // no store: nothing was kept
  try {
    for (const auto& e : eventkit::GameEventStorage::Decode(*bytes))
      if (const std::string* type = e.FindString("event_type"); type && *type == "soak") std::printf("%s\n", e.FindString("value")->c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "event_soak: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--list-store") return ListStore(argv[2]);
  std::string url, dataDir, assets = std::getenv("RACE_ASSETS_DIR") ? std::getenv("RACE_ASSETS_DIR") : RACE_DEFAULT_ASSETS_DIR;
  long events = 10000, perFrame = 20;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    try {
      if (a == "--url") url = next();
      else if (a == "--data-dir") dataDir = next();
      else if (a == "--events") events = std::stol(next());
      else if (a == "--per-frame") perFrame = std::stol(next());
      else if (a == "--assets") assets = next();
      else return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (url.empty() || dataDir.empty() || events < 0 || perFrame < 1) return Usage();

  eng::EngineConfig config;
  config.persistentDataPath = dataDir;
  config.assetsPath = assets;
  eng::Engine engine(config);
  eng::Log::SetEcho(std::getenv("SOAK_ECHO") != nullptr);
  eng::Resources::SetRoot(assets);
  eng::Platform::ForceInternetReachable(true);

  auto settings = eventkit::VykPublishingConfig::Load();
  if (!settings) {
    std::fprintf(stderr, "event_soak: no publishing configuration in %s\n", assets.c_str());
    return 1;
  }
  settings->Properties->at(eventkit::PropertiesEnum::EndPointDev)->SetValue(url);
  auto* sender = eng::GameObject::Create("EventManager")->AddComponent<eventkit::GameEventSender>();
  sender->logLevel = eventkit::EnumLogLevel::disabled;
  sender->SetConfigProvider([settings] { return settings; });
  sender->Init(false);

  const std::string progress = eng::Files::Join(dataDir, "soak-next.txt");
  long next = 0;
  if (auto text = eng::Files::ReadText(progress)) next = std::atol(text->c_str());
  std::printf("event_soak: sending %ld..%ld, %zu stored from before\n", next, events - 1, sender->persistedEvents().size());
  std::fflush(stdout);

  auto idle = [&] { return sender->pendingEvents().empty() && sender->persistedEvents().empty() && sender->inFlightEvents().empty(); };
  while (next < events || !idle()) {
    // As a game would: a few events a frame, not faster than the kit delivers them.
    if (sender->pendingEvents().size() < 200)
      for (long k = 0; k < perFrame && next < events; ++k, ++next) sender->SendEvent("soak", std::to_string(next));
    eng::Files::WriteAtomic(progress, std::to_string(next));
    engine.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sender->FlushStore();
  std::printf("event_soak: all %ld answered\n", events);
  return 0;
}
