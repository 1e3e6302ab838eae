#include "app/game/autoplay.h"

#include "app/game/autoplay_bot.h"
#include "engine/core/core.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/money/player_wallet.h"

#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "race/screens/result_panels.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

int RunAutoplay(eng::Engine& engine, const AutoplayOptions& options, std::FILE* out) {
  engine.RunFrames(2);
  race::PlayerTracker* tracker = race::PlayerTracker::Instance();
  race::PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  if (!human || !human->PlayerWallet) {
    std::fprintf(out, "autoplay: the scene has no race with a human player\n");
    return 1;
  }
  auto* bot = eng::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>();
  // The bot's listeners below hold this function's locals: it must not outlive the call, even
  // when frames run on after it (the event kit's last deliveries).
  struct BotScope {
    eng::ObjectRef<eng::GameObject> object;
    ~BotScope() {
      if (object) eng::DestroyImmediate(object.get());
    }
  } botScope{&bot->gameObject()};
  bot->Seed(options.seed);
  bot->raceTimeLimit = options.raceTimeLimit;
  // Money collected: every gain of the human's wallet.
  int collected = 0;
  human->PlayerWallet->OnWealthUpdated.Subscribe(bot, [&collected](int, int delta) {
    if (delta > 0) collected += delta;
  });
  race::GameEventManager::OnPlay.Subscribe(bot, [&collected] { collected = 0; });

  size_t printed = 0;
  int wins = 0, banked = 0;
  double raceTime = 0;
  const double started = eng::Time::timeAsDouble();
  const double limit = options.raceTimeLimit * std::max(options.races, 1) + 60.0;
  int moneyTotal = 0;
  // AUTOPLAY_SHOTS=DIR (with a window): a picture of the first race under way and of the first
  // success panel, for the README.
  const char* shots = std::getenv("AUTOPLAY_SHOTS");
  bool raceShot = false, panelShot = false;
  auto shoot = [](const std::string& path) {
    eng::Render::RequestCapture([path](const eng::Image& img) {
      if (img.width > 0 && eng::Render::WritePng(path, img)) eng::Log::Info("autoplay: wrote {}", path);
    });
  };
  while (static_cast<int>(bot->records().size()) < options.races) {
    engine.RunFrames(1);
    if (shots && !raceShot && bot->current().level > 0 && eng::Time::timeAsDouble() - started > 25.0) {
      raceShot = true;
      shoot(std::string(shots) + "/race.png");
    }
    if (auto* s = shots && !panelShot ? eng::FindObjectOfType<race::SuccessPanel>(true) : nullptr;
        s && s->shown() && s->PlayAgainButton && s->PlayAgainButton->interactable) {
      panelShot = true;
      shoot(std::string(shots) + "/success_panel.png");
    }
    while (printed < bot->records().size()) {
      const AutoplayRaceRecord& r = bot->records()[printed++];
      wins += r.humanWon ? 1 : 0;
      banked += r.coinsBanked;
      raceTime += r.raceSeconds;
      moneyTotal += collected;
      std::fprintf(out, "%s\n",
                   fmt::format("race {}: level {} winner {} human place {} time {:.1f} s money ${} coins banked {} (bot skill {:.2f})",
                               printed, r.level, r.winner, r.humanPlace, r.raceSeconds, collected, r.coinsBanked, r.skill)
                       .c_str());
      std::fflush(out);
    }
    if (bot->stuck() || eng::Time::timeAsDouble() - started > limit) {
      std::fprintf(out, "autoplay: race %zu did not finish within %.0f game seconds\n", bot->records().size() + 1,
                   options.raceTimeLimit);
      return 1;
    }
  }
  std::fprintf(out, "%s\n",
               fmt::format("summary: {} races, {} won, {} lost, mean race {:.1f} s, money ${}, coins banked {}, "
                           "{:.0f} game s",
                           options.races, wins, options.races - wins, raceTime / std::max(options.races, 1),
                           moneyTotal, banked, eng::Time::timeAsDouble() - started)
                   .c_str());
  return 0;
}
