// The key-value preferences store: ints, floats and texts by key, kept in one JSON file
// ("prefs.json") in the persistent data folder and replaced atomically on Save.
#pragma once

#include <string>

namespace eng::PlayerPrefs {
void SetInt(const std::string& key, int value);
int GetInt(const std::string& key, int defaultValue = 0);
void SetFloat(const std::string& key, float value);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
void SetString(const std::string& key, const std::string& value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
/// Writes the store to disk (also done when the engine shuts down).
void Save();
/// The file the store lives in.
std::string FilePath();
}  // namespace eng::PlayerPrefs
