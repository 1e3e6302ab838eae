// What the game checks before it starts: folders a new user may have given wrongly.
#pragma once

#include <optional>
#include <string>

/// Why the assets folder cannot serve the game (missing, or without the course), or nothing.
std::optional<std::string> CheckAssetsFolder(const std::string& folder);

/// Why nothing can be saved in the data folder (cannot be made or written), or nothing.
std::optional<std::string> CheckDataFolder(const std::string& folder);
