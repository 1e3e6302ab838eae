// Command line of the game executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameOptions {
  bool headless = false;
  std::optional<uint32_t> seed;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::string scene;
  std::string screenshot;
  std::string dataDir;
  std::string assetsDir;
  /// Window size in screen points (portrait by default).
  int width = 540;
  int height = 960;
  bool vsync = true;
  /// The bot plays --races whole races and the game exits with their outcome.
  bool autoplay = false;
  int races = 3;
  /// With autoplay: print the frames of the moments worth a screenshot.
  bool moments = false;
  /// A collector's base URL for the event kit's events and pings ("" = the configured endpoints).
  std::string eventsUrl;
  bool help = false;
};

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error);
/// The usage text printed by --help and after a bad option: every option with its meaning,
/// and the scenes --scene can start.
std::string GameUsage(const std::vector<std::string>& scenes);
