// Whole-file reads and atomic replacement of files that hold player data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::Files {
/// The file's bytes, or nullopt when it does not exist or cannot be read.
std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
std::optional<std::string> ReadText(const std::string& path);
/// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`,
/// so a crash leaves either the old or the new file. On failure `error` says why.
bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
bool Exists(const std::string& path);
/// Removes the temporary files WriteAtomic left beside `path` when a process died between
/// writing and renaming: those of processes no longer running, and any older than ten
/// minutes (a save takes milliseconds). Returns how many it removed.
int RemoveStaleTemporaries(const std::string& path);
/// Joins a folder and a file name with one separator.
std::string Join(std::string_view folder, std::string_view name);
}  // namespace eng::Files
