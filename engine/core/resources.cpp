/*
 * Resolves relative asset paths against one root folder and serves what lies there. Texts and JSON
 * are read from disk on each call, while other types go through a loader registered for their type
 * and then a cache of shared pointers. Loaders and cache sit in one store, so a type's loader must
 * be registered before its first load.
 */
#include "engine/core/resources.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

#ifndef RACE_DEFAULT_ASSETS_DIR
#define RACE_DEFAULT_ASSETS_DIR ""
#endif

namespace eng::Resources {
namespace {
namespace fs = std::filesystem;

struct Store {
  std::string root;
  std::map<std::type_index, detail::AnyLoader> loaders;
  // Keyed by type as well as path, so one file loaded as two types has two entries.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};
Store& S() {
  // Built on first use, so loaders can register even during static initialization.
  static Store s;
  return s;
}

fs::path ExecutableDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return fs::current_path();
  // readlink writes no terminator; the size passed above leaves room for this one.
  buf[n] = 0;
  return fs::path(buf).parent_path();
}

std::string FindRoot() {
  if (const char* env = std::getenv("RACE_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  // Walks upward: for /opt/game/bin/race it tries /opt/game/bin/assets, /opt/game/assets,
  // /opt/assets, then /assets. The root is its own parent, which ends the loop.
  for (fs::path p = ExecutableDir(); !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p / "assets", ec)) return (p / "assets").string();
    if (p == p.parent_path()) break;
  }
  return RACE_DEFAULT_ASSETS_DIR;
}
}  // namespace

const std::string& Root() {
  if (S().root.empty()) S().root = FindRoot();
  return S().root;
}
void SetRoot(const std::string& folder) { S().root = folder; }
std::string PathOf(const std::string& rel) { return Files::Join(Root(), rel); }
bool Exists(const std::string& rel) { return Files::Exists(PathOf(rel)); }

std::optional<std::string> LoadText(const std::string& rel) {
  auto t = Files::ReadText(PathOf(rel));
  if (!t) Log::Error("Resource not found: {}", rel);
  return t;
}

std::optional<nlohmann::json> LoadJson(const std::string& rel) {
  auto t = LoadText(rel);
  if (!t) return std::nullopt;
  // The flags turn exceptions off, so bad input gives a discarded value, and let the file contain
  // comments.
  nlohmann::json j = nlohmann::json::parse(*t, nullptr, false, true);
  if (j.is_discarded()) {
    Log::Error("Resource {} is not valid JSON", rel);
    return std::nullopt;
  }
  return j;
}

void detail::Register(std::type_index type, AnyLoader loader) { S().loaders[type] = std::move(loader); }

std::shared_ptr<void> detail::Load(std::type_index type, const std::string& rel) {
  auto key = std::make_pair(type, rel);
  auto it = S().cache.find(key);
  if (it != S().cache.end()) return it->second;
  auto l = S().loaders.find(type);
  if (l == S().loaders.end()) {
    Log::Error("No loader registered for the type of resource {}", rel);
    return nullptr;
  }
  std::string path = PathOf(rel);
  if (!Files::Exists(path)) {
    Log::Error("Resource not found: {}", rel);
    return nullptr;
  }
  std::shared_ptr<void> asset = l->second(path);
  // Failures are not cached, so a later call tries again.
  if (!asset) {
    Log::Error("Resource {} could not be loaded", rel);
    return nullptr;
  }
  S().cache[key] = asset;
  return asset;
}

void Release(const std::string& rel) {
  std::erase_if(S().cache, [&](auto& kv) { return kv.first.second == rel; });
}

int UnloadUnusedAssets() {
  size_t before = S().cache.size();
  // A count of 1 is the cache's own reference.
  std::erase_if(S().cache, [](auto& kv) { return kv.second.use_count() == 1; });
  return static_cast<int>(before - S().cache.size());
}

}  // namespace eng::Resources
