/*
 * Keeps typed preferences in memory in a store owned by the current engine, and stores them on
 * disk as JSON entries with a type tag and a value. The store loads its file when constructed.
 * Setters and deletions change only the map and mark it dirty; the disk is written by an explicit
 * Save or by the destructor. Getters return the caller's default when a key is absent or holds
 * another type.
 */
#include "engine/core/prefs.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <variant>

namespace eng {
namespace {
using Value = std::variant<int, float, std::string>;

/// One engine's store, loaded on first use and saved when the engine goes away.
class PrefsStore final : public EngineService {
 public:
  PrefsStore() { Load(); }
  ~PrefsStore() override {
    if (dirty_) Save();
  }

  std::map<std::string, Value> values;

  void Touch() { dirty_ = true; }
  std::string Path() const { return Files::Join(Application::persistentDataPath(), "prefs.json"); }

  void Load() {
    std::string path = Path();
    Files::RemoveStaleTemporaries(path);
    if (!Files::Exists(path)) return;
    auto text = Files::ReadText(path);
    if (!text) {
      Log::Warning("Preferences file {} cannot be read; starting with empty preferences", path);
      return;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      Log::Warning("Preferences file {} is corrupt; starting with empty preferences", path);
      return;
    }
    for (auto& [k, v] : j.items()) {
      // A malformed entry is skipped by itself; the rest of the file still loads.
      if (!v.is_object() || !v.contains("t") || !v.contains("v")) continue;
      const auto& t = v["t"];
      const auto& val = v["v"];
      // Numbers that do not fit the stored type are skipped: converting them is undefined.
      if (t == "i" && val.is_number_integer()) {
        // Unsigned values are compared as unsigned, since a very large one would turn negative as
        // int64_t and could pass the range test. 3000000000 is skipped.
        if (val.is_number_unsigned() ? val.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                     : val.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                           val.get<int64_t>() <= std::numeric_limits<int>::max())
          values[k] = static_cast<int>(val.get<int64_t>());
      } else if (t == "f" && val.is_number()) {
        // The range is tested as a double, before narrowing: 1e39 exceeds the largest float and is
        // skipped.
        double d = val.get<double>();
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
          values[k] = static_cast<float>(d);
      }
      else if (t == "s" && val.is_string()) values[k] = val.get<std::string>();
    }
  }

  // The tag preserves the type across a reload: the int 5 is written as {"t":"i","v":5}, and Load
  // accepts a value only if it fits its tag.
  void Save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values) {
      if (auto* i = std::get_if<int>(&v)) j[k] = {{"t", "i"}, {"v", *i}};
      else if (auto* f = std::get_if<float>(&v)) j[k] = {{"t", "f"}, {"v", *f}};
      else j[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    std::string error;
    if (!Files::WriteAtomic(Path(), j.dump(), &error)) Log::Error("Preferences not saved: {}", error);
    dirty_ = false;
  }

 private:
  bool dirty_ = false;
};

PrefsStore& Store() { return Engine::Current().Service<PrefsStore>(); }

template <class T>
const T* Get(const std::string& key) {
  auto& v = Store().values;
  auto it = v.find(key);
  // get_if yields null on a type mismatch, so an int read through GetFloat gives the default and
  // is not converted. The pointer refers into the map, so callers copy the value at once.
  return it == v.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) {
  // Assignment also replaces the stored type: a key that held text becomes an int.
  Store().values[key] = value;
  Store().Touch();
}
int PlayerPrefs::GetInt(const std::string& key, int d) {
  const int* v = Get<int>(key);
  return v ? *v : d;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Store().values[key] = value;
  Store().Touch();
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
  const float* v = Get<float>(key);
  return v ? *v : d;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Store().values[key] = value;
  Store().Touch();
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
  const std::string* v = Get<std::string>(key);
  return v ? *v : d;
}
bool PlayerPrefs::HasKey(const std::string& key) { return Store().values.count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) {
  Store().values.erase(key);
  Store().Touch();
}
void PlayerPrefs::DeleteAll() {
  Store().values.clear();
  Store().Touch();
}
// Writes even when nothing has changed, because only the destructor tests dirty_.
void PlayerPrefs::Save() { Store().Save(); }
std::string PlayerPrefs::FilePath() { return Store().Path(); }

}  // namespace eng
