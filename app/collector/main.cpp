// collector --port N --db FILE [--assets DIR] [--fail 500|delay|drop|lose] [--fail-count N] [--delay S]
//           [--fail-rate R --seed N]
//
// The app key comes from $COLLECTOR_APP_KEY, else from the publishing configuration's
// AndroidXAppKey (assets/eventkit/VYKEventSettingsPrototype.json), never from the command line.
#include "app/collector/collector_lib/collector.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#ifndef RACE_DEFAULT_ASSETS_DIR
// A relative fallback, resolved against the working directory, for builds that do not define the
// path.
#define RACE_DEFAULT_ASSETS_DIR "assets"
#endif

namespace {
// A signal handler receives no context of its own, so it reaches the collector through this
// pointer.
collector::Collector* gCollector = nullptr;

void OnSignal(int) {
  if (gCollector) gCollector->Stop();
}

// Returns an empty string when the file, the list or the value is not as expected, and main turns
// that into one error message.
std::string ConfiguredKey(const std::string& assets) {
  std::ifstream in(assets + "/eventkit/VYKEventSettingsPrototype.json");
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  // The false argument turns parse exceptions off; bad JSON comes back as a discarded value.
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  // The length test also guarantees that index 18 below exists.
  if (j.is_discarded() || !j.contains("ListProperties") || !j["ListProperties"].is_array() || j["ListProperties"].size() < 23)
    return {};
  const auto& p = j["ListProperties"][18];  // AndroidXAppKey
  // value() throws on anything but an object, so the type is tested first. A missing "Value" falls
  // back to null, which is not a string.
  return p.is_object() && p.value("Value", nlohmann::json()).is_string() ? p["Value"].get<std::string>() : std::string();
}

// Returns 2, which sets a bad command line apart from the 1 of a missing key or a failed run.
int Usage() {
  std::cerr << "usage: collector --port N --db FILE [--assets DIR] [--fail 500|delay|drop|lose] [--fail-count N] [--delay SECONDS]\n"
               "                 [--fail-rate R [--seed N]]\n"
               "  --fail-rate R fails that share of requests (0..1), drawn from --seed; without --fail, half of\n"
               "  the failures are a 500 and half an answer lost after the batch was stored\n"
               "  the app key is read from $COLLECTOR_APP_KEY, else from the publishing configuration\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  collector::Options options;
  options.port = 8765;
  options.dbPath = "collector.db";
  std::string assets = std::getenv("RACE_ASSETS_DIR") ? std::getenv("RACE_ASSETS_DIR") : RACE_DEFAULT_ASSETS_DIR;
  collector::FailureMode fail = collector::FailureMode::None;
  int failCount = -1;
  double delay = 2.0;
  double failRate = 0.0;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i past the value it takes. When the value is missing it returns an empty string, which
    // the number parsers reject by throwing, so a trailing --port ends in the usage text.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    try {
      if (a == "--port") options.port = std::stoi(next());
      else if (a == "--db") options.dbPath = next();
      else if (a == "--assets") assets = next();
      else if (a == "--fail-count") failCount = std::stoi(next());
      else if (a == "--delay") delay = std::stod(next());
      else if (a == "--fail-rate") failRate = std::stod(next());
      else if (a == "--seed") seed = std::stoull(next());
      else if (a == "--fail") {
        std::string m = next();
        if (m == "500") fail = collector::FailureMode::Status500;
        else if (m == "delay") fail = collector::FailureMode::Delay;
        else if (m == "drop") fail = collector::FailureMode::Drop;
        else if (m == "lose") fail = collector::FailureMode::LoseAnswer;
        else return Usage();
      } else return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (options.port <= 0 || options.port > 65535) return Usage();
  // Written as a negated range so that NaN, which stod accepts and which fails every comparison,
  // is refused too.
  if (!(failRate >= 0.0 && failRate <= 1.0)) return Usage();
  // A variable that is set but empty counts as absent, and the configuration is read instead.
  if (const char* k = std::getenv("COLLECTOR_APP_KEY"); k && *k) options.appKey = k;
  else options.appKey = ConfiguredKey(assets);
  if (options.appKey.empty()) {
    std::cerr << "collector: no app key (set COLLECTOR_APP_KEY or check " << assets << "/eventkit)\n";
    return 1;
  }

  collector::Collector c(options);
  // A rate takes precedence over a fixed failure, and --fail-count and --delay are then not passed
  // on. Without --fail the mode handed over is None, which the usage text describes as a mix.
  if (failRate > 0) c.SetFailureRate(failRate, seed, fail);
  else if (fail != collector::FailureMode::None) c.SetFailure(fail, failCount, delay);
  // Set before the handlers are installed, so a signal that arrives at once already finds the
  // collector.
  gCollector = &c;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // endl flushes the line before Run starts, so a script reading through a pipe sees it right
  // away.
  std::cout << "collector: listening on http://" << options.host << ":" << options.port << "/ (database " << options.dbPath
            << ")" << std::endl;
  std::string error;
  if (!c.Run(&error)) {
    std::cerr << "collector: " << error << "\n";
    return 1;
  }
  return 0;
}
