/*
 * Drives the game frame by frame with a bot in the human player's place and reports each race to
 * the output stream. One helper runs every frame and also takes the screenshot and looks for
 * moments, so both work the same during start-up and racing. Event listeners add up the money, the
 * bot gathers race records, and the main loop prints new records and decides when to stop. All of
 * them share the function's locals, which is why the bot is destroyed on return.
 */
#include "app/game/autoplay.h"

#include "app/game/autoplay_bot.h"
#include "app/game/autoplay_moments.h"
#include "engine/core/core.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/money/player_wallet.h"

#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

// Returns 0 when the requested races finish, all moments are found, the screenshot is written or a
// quit is requested. It returns 1 when there is no race to play, a race hangs, or a requested
// screenshot or moment was not obtained.
int RunAutoplay(eng::Engine& engine, const AutoplayOptions& options, std::FILE* out) {
  // Frame N counts from the game's first frame, as --screenshot does without the bot.
  bool shotTaken = false, shotWritten = false;
  AutoplayMoments moments;
  // Stays null unless moments are wanted, which also keeps the opening frames from being observed.
  race::PersonManager* watched = nullptr;
  auto frame = [&] {
    // Compares with the frame about to run, since the capture must be requested before it: for
    // frame 10 the request is made while the count is 9.
    const bool shoot = !options.screenshot.empty() && eng::Time::frameCount() + 1 == options.screenshotFrame;
    if (shoot) {
      eng::Render::RequestCapture([&](const eng::Image& img) {
        shotWritten = img.width > 0 && eng::Render::WritePng(options.screenshot, img);
      });
    }
    engine.RunFrames(1);
    if (options.afterFrame) options.afterFrame();
    // Stays true once set, so the callers can test it after the frame.
    shotTaken = shotTaken || shoot;
    if (watched) {
      const long long n = eng::Time::frameCount();
      const std::string found = moments.Observe(n, *watched);
      // Splits the names at spaces. For "a b" the first pass prints the text from 0 to 1, the
      // second starts at 2 and ends at the length, 3, and then at is 4 and the loop stops.
      for (size_t at = 0, end = 0; at < found.size(); at = end + 1) {
        end = std::min(found.find(' ', at), found.size());
        std::fprintf(out, "moment %s frame %lld\n", found.substr(at, end - at).c_str(), n);
      }
      if (!found.empty()) std::fflush(out);
    }
  };
  // A capture that never arrived, came back empty or could not be saved all leave shotWritten
  // false.
  auto shotResult = [&] {
    if (!shotWritten) {
      std::fprintf(out, "autoplay: screenshot %s of frame %lld was not written\n", options.screenshot.c_str(),
                   options.screenshotFrame);
      return 1;
    }
    eng::Log::Info("autoplay: screenshot of frame {} written to {}", options.screenshotFrame, options.screenshot);
    return 0;
  };
  frame();
  frame();
  // A screenshot within the first two frames needs no race, so it is settled before the player is
  // looked up.
  if (shotTaken) return shotResult();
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
    // Spending is left out: changes of +50, -20 and +30 count as 80.
    if (delta > 0) collected += delta;
  });
  // Starts the count afresh for each race, so the loop must add it to moneyTotal before the next
  // OnPlay.
  race::GameEventManager::OnPlay.Subscribe(bot, [&collected] { collected = 0; });
  if (options.moments) {
    race::GameEventManager::OnPlay.Subscribe(bot, [&moments] { moments.OnPlay(); });
    watched = human;
  }

  size_t printed = 0;
  int wins = 0, banked = 0;
  double raceTime = 0;
  const double started = eng::Time::timeAsDouble();
  // Game seconds for the whole run: 3 races of at most 120 s give 3 * 120 + 60 = 420. The max
  // keeps room for one race when races is 0 or less.
  const double limit = options.raceTimeLimit * std::max(options.races, 1) + 60.0;
  int moneyTotal = 0;
  while (static_cast<int>(bot->records().size()) < options.races) {
    // A closed window or a quit signal: frames stop advancing, so the loop must end here.
    if (engine.quitRequested()) {
      std::fprintf(out, "autoplay: stopped by a quit request after %zu races\n", bot->records().size());
      return 0;
    }
    frame();
    while (printed < bot->records().size()) {
      // The increment comes before the line is formatted, so the first record prints as race 1.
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
    // Checked after the records, so a race that ends on the screenshot's frame is still reported.
    if (shotTaken) return shotResult();
    if (options.moments && moments.allFound()) {
      std::fprintf(out, "autoplay: all moments found by frame %lld\n", static_cast<long long>(eng::Time::frameCount()));
      return 0;
    }
    if (bot->stuck() || eng::Time::timeAsDouble() - started > limit) {
      // Without a race number from the bot, the unfinished race is the one after those recorded:
      // with 2 records it is race 3.
      const int race = bot->stuckRace() > 0 ? bot->stuckRace() : static_cast<int>(bot->records().size()) + 1;
      std::fprintf(out, "autoplay: race %d did not finish within %.0f game seconds\n", race, options.raceTimeLimit);
      return 1;
    }
  }
  if (options.moments) {
    std::fprintf(out, "autoplay: moments not found in %d races: %s\n", options.races, moments.missing().c_str());
    return 1;
  }
  // A screenshot that was taken has already returned from the loop, so here its frame was never
  // reached.
  if (!options.screenshot.empty()) {
    std::fprintf(out, "autoplay: the races ended at frame %lld, before frame %lld of --screenshot\n",
                 static_cast<long long>(eng::Time::frameCount()), options.screenshotFrame);
    return 1;
  }
  // The mean divides by at least 1, so a run of 0 races prints 0.0 instead of dividing by zero.
  std::fprintf(out, "%s\n",
               fmt::format("summary: {} races, {} won, {} lost, mean race {:.1f} s, money ${}, coins banked {}, "
                           "{:.0f} game s",
                           options.races, wins, options.races - wins, raceTime / std::max(options.races, 1),
                           moneyTotal, banked, eng::Time::timeAsDouble() - started)
                   .c_str());
  return 0;
}
