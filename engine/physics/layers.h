// Physics layers: 32 numbered layers with names, masks of layers, and the layer-collision matrix.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr int kLayerCount = 32;

/// A set of layers as bits (bit n = layer n). Names are those of the current engine's physics.
struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(value) >> layer) & 1u) != 0;
  }

  /// The layer number of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  /// The mask of the named layers; unknown names are logged and left out.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);
};

namespace Physics {
/// Every layer.
inline constexpr int AllLayers = -1;
/// Every layer but "Ignore Raycast" (2): the default of queries.
inline constexpr int DefaultRaycastLayers = ~(1 << 2);

/// Names a layer (0..31). An empty name clears it.
void SetLayerName(int layer, std::string_view name);
/// Turns collisions (and trigger contacts) between two layers off or back on.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
/// The layers that collide with `layer`, as a mask.
int GetLayerCollisionMask(int layer);
/// Sets names and the matrix from data:
///   { "names": { "8": "Solid", "9": "Filter0" },
///     "collideByDefault": true,
///     "ignore":  [ ["Filter0", "Filter0"], [8, 12] ],
///     "collide": [ ["Blocker0", "Blocker0"] ] }
/// Names are applied first; when any of the other keys is present the matrix is rebuilt: every
/// pair collides (or none, with collideByDefault false), then "ignore" pairs are turned off and
/// "collide" pairs on. A layer is a name or a number. Bad entries are logged and skipped;
/// returns false when anything was skipped.
bool LoadLayerSettings(const nlohmann::json& data);
}  // namespace Physics

}  // namespace eng
