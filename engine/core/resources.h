// The resource store: assets loaded by relative path from the assets folder, cached until released.
//
// Texts and JSON documents are built in; other modules register a loader per asset type
// (textures, audio clips) with RegisterLoader<T>, then anyone calls Load<T>("sounds/pay.wav").
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace eng::Resources {
/// The assets folder: $RACE_ASSETS_DIR, else "assets" next to the executable or above it.
const std::string& Root();
void SetRoot(const std::string& folder);
/// Absolute path of an asset given by relative path.
std::string PathOf(const std::string& relativePath);
bool Exists(const std::string& relativePath);

std::optional<std::string> LoadText(const std::string& relativePath);
/// The parsed document, or nullopt (with an error line) when missing or malformed.
std::optional<nlohmann::json> LoadJson(const std::string& relativePath);

namespace detail {
using AnyLoader = std::function<std::shared_ptr<void>(const std::string& absolutePath)>;
void Register(std::type_index type, AnyLoader loader);
std::shared_ptr<void> Load(std::type_index type, const std::string& relativePath);
}  // namespace detail

template <class T>
void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& absolutePath)> loader) {
  detail::Register(typeid(T), [loader](const std::string& p) { return std::static_pointer_cast<void>(loader(p)); });
}
/// The cached asset, loading it on first use; nullptr (with an error line) when it cannot be loaded.
template <class T>
std::shared_ptr<T> Load(const std::string& relativePath) {
  return std::static_pointer_cast<T>(detail::Load(typeid(T), relativePath));
}
/// Drops the cache entry of one asset.
void Release(const std::string& relativePath);
/// Drops every cached asset that nobody else holds.
int UnloadUnusedAssets();
}  // namespace eng::Resources
