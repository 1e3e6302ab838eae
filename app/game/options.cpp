#include "app/game/options.h"

#include <charconv>

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t n = 0;
      out = static_cast<T>(std::stod(s, &n));
      return n == s.size() && out >= 0;
    } catch (...) {
      return false;
    }
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}
}  // namespace

const char* GameUsage() {
  return "usage: game [--headless] [--seed N] [--frames N | --seconds S] [--scene NAME]\n"
         "            [--screenshot FILE.png] [--data-dir DIR] [--assets DIR]\n";
}

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
  GameOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      o.help = true;
    } else if (a == "--seed") {
      uint32_t s = 0;
      if (!value(v) || !ParseNumber(v, s)) return error.empty() ? (error = "bad --seed " + v, std::nullopt) : std::nullopt;
      o.seed = s;
    } else if (a == "--frames") {
      long long f = 0;
      if (!value(v) || !ParseNumber(v, f) || f < 0) return error.empty() ? (error = "bad --frames " + v, std::nullopt) : std::nullopt;
      o.frames = f;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v) || !ParseNumber(v, s)) return error.empty() ? (error = "bad --seconds " + v, std::nullopt) : std::nullopt;
      o.seconds = s;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}
