/*
 * Turns the command line into a GameOptions value, or into one error message at the first thing it
 * cannot accept. ParseGameOptions walks the arguments once, reading numbers through ParseNumber,
 * and checks combinations of options only after the walk. GameUsage supplies the text that main
 * prints for help and after a failed parse. Scene names, folders and the meaning of a frame limit
 * are left to main.
 */
#include "app/game/options.h"

#include "eventkit/config/events_url.h"

#include <charconv>

namespace {
// Succeeds only when the whole text is one number, so "12abc" and an empty string fail. A negative
// value is refused here for floating-point types; signed integers let it through, so their callers
// check the range.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    // std::stod throws on text that is no number or is out of range; the catch turns that into an
    // ordinary false.
    try {
      size_t n = 0;
      out = static_cast<T>(std::stod(s, &n));
      return n == s.size() && out >= 0;
    } catch (...) {
      return false;
    }
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // A value too large for T sets ec, and leftover characters leave ptr short of the end.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}
}  // namespace

// The option list and its defaults are plain text, so a change to the parser, to GameOptions or to
// main's frame defaults has to be repeated here. Scene names keep the order given: "hair" and
// "race" print as "hair, race".
std::string GameUsage(const std::vector<std::string>& scenes) {
  std::string names;
  for (const std::string& n : scenes) names += (names.empty() ? "" : ", ") + n;
  return "usage: game [options]\n"
         "  --headless            no window, no GL, no audio device; a fixed 60 fps clock, as fast as it goes\n"
         "  --seed N              seed of the shared random generator (default: from the clock)\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of game time\n"
         "  --scene NAME          start a scene directly: " + names + "\n"
         "                        (default: Loader, which loads the race)\n"
         "  --size WxH            window size in screen points, 64 to 8192 (default 540x960)\n"
         "  --no-vsync            do not wait for the display between frames\n"
         "  --data-dir DIR        persistent data folder (save file, event store, preferences)\n"
         "  --assets DIR          assets folder (course, tuning, colours, texts, sounds)\n"
         "  --autoplay            a bot plays whole races, one line per race and a summary\n"
         "  --races N             races the bot plays (default 3)\n"
         "  --moments             with --autoplay: print the frame of each moment worth a screenshot\n"
         "                        (moment NAME frame N) and stop once all are seen\n"
         "  --screenshot FILE     write frame N (--frames N, default 60) as PNG and stop there; with\n"
         "                        --autoplay, frame N of the played races. Without a display it renders\n"
         "                        through SDL's offscreen driver (EGL); not with --headless\n"
         "  --events-url URL      send the event kit's events and pings to the collector at URL\n"
         "                        (http://127.0.0.1:PORT); headless runs start the event kit only with it\n"
         "  --help, -h            this text\n";
}

// Expects args without the program name and an empty error, since the number branches read a
// filled error as a message already set. A repeated option keeps its last value.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
  GameOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, even one starting with dashes. Advancing i
    // makes the loop skip it, while a still names the option for messages.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still ends in an error.
      o.help = true;
    } else if (a == "--seed") {
      uint32_t s = 0;
      if (!value(v) || !ParseNumber(v, s)) return error.empty() ? (error = "bad --seed " + v, std::nullopt) : std::nullopt;
      // Zero counts as a given seed, and main then uses the fixed clock.
      o.seed = s;
    } else if (a == "--frames") {
      long long f = 0;
      if (!value(v) || !ParseNumber(v, f) || f < 0) return error.empty() ? (error = "bad --frames " + v, std::nullopt) : std::nullopt;
      o.frames = f;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v) || !ParseNumber(v, s)) return error.empty() ? (error = "bad --seconds " + v, std::nullopt) : std::nullopt;
      // Main turns this into frames at 60 a second: 2.5 becomes 150.
      o.seconds = s;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      int w = 0, h = 0;
      // Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails on "960x2".
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "bad --size " + v + " (WxH, 64 to 8192)";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--moments") {
      o.moments = true;
    } else if (a == "--races") {
      int n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 1) return error.empty() ? (error = "bad --races " + v, std::nullopt) : std::nullopt;
      o.races = n;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--events-url") {
      if (!value(v)) return std::nullopt;
      // Normalize receives error to fill in, so a refusal adds no message here; the normalized
      // form is what gets stored.
      auto url = eventkit::EventsUrl::Normalize(v, &error);
      if (!url) return std::nullopt;
      o.eventsUrl = *url;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs rendering; drop --headless (SDL_VIDEODRIVER=offscreen works without a display)";
    return std::nullopt;
  }
  if (o.moments && !o.autoplay) {
    error = "--moments needs --autoplay";
    return std::nullopt;
  }
  // Main captures during frame N - 1 counted from zero, so with no frames there would be no
  // picture.
  if (o.frames && *o.frames == 0 && !o.screenshot.empty()) {
    error = "--screenshot needs at least one frame";
    return std::nullopt;
  }
  return o;
}
