#include "app/game/startup_checks.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// The race scene cannot be built without it; a folder without it is not our assets folder.
constexpr const char* kCourse = "race/course.json";
}  // namespace

std::optional<std::string> CheckAssetsFolder(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec))
    return "the assets folder " + (folder.empty() ? std::string("(none found)") : folder) + " does not exist";
  if (!fs::is_regular_file(fs::path(folder) / kCourse, ec))
    return "the assets folder " + folder + " has no " + kCourse + " (is it the game's assets/ folder?)";
  return std::nullopt;
}

std::optional<std::string> CheckDataFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return "the data folder " + folder + " cannot be made";
  // Permissions say little (root, read-only mounts): try to write.
  const fs::path probe = fs::path(folder) / ".write-test.tmp";
  bool written = false;
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    written = out && (out << "ok") && out.flush();
  }
  fs::remove(probe, ec);
  if (!written) return "the data folder " + folder + " is not writable";
  return std::nullopt;
}
