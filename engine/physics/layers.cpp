/*
 * Names the 32 physics layers and decides which of them collide, through a matrix with one 32-bit
 * row per layer. Names and matrix live in the current world, so every entry point first fetches it
 * and returns a neutral value when no engine is running. Name changes only affect lookups. Matrix
 * changes must also be pushed to existing colliders and bodies, which MatrixChanged does after the
 * new rows are written.
 */
#include "engine/physics/layers.h"

#include "engine/core/log.h"
#include "engine/physics/world_internal.h"

#include <nlohmann/json.hpp>

namespace eng {

using namespace phys;

namespace {
WorldImpl* TryWorld() {
  if (!Engine::TryCurrent()) {
    Log::Error("[Physics] layer settings need a running engine");
    return nullptr;
  }
  return &CurrentWorld();
}

bool ValidLayer(int layer, const char* what) {
  if (layer >= 0 && layer < kLayerCount) return true;
  Log::Error("[Physics] {}: layer {} is outside 0..31", what, layer);
  return false;
}

// A matrix change must reach pairs Bullet already holds: recompute masks, drop cached contacts.
void MatrixChanged(WorldImpl& w) {
  for (Collider* c : w.colliders) {
    ColliderState* st = c->physicsState();
    // Colliders without their own collision object are covered by the body loop.
    if (st->object) {
      st->info.collideMask = w.layers.rows[st->layer];
      w.CleanPairs(st->object.get());
    }
  }
  for (Rigidbody* rb : w.bodies) {
    w.RefreshBodyLayers(rb);
    BodyState* bs = rb->physicsState();
    if (bs->inWorld) w.CleanPairs(bs->body.get());
  }
}

// Accepts a layer number or a name and returns -1 for anything else. An empty string is refused,
// since it would otherwise match a layer with an empty name.
int ParseLayer(const WorldImpl& w, const nlohmann::json& v) {
  if (v.is_number_integer()) {
    int l = v.get<int>();
    return l >= 0 && l < kLayerCount ? l : -1;
  }
  if (v.is_string()) {
    std::string name = v.get<std::string>();
    for (int i = 0; i < kLayerCount; ++i)
      if (!name.empty() && w.layers.names[i] == name) return i;
  }
  return -1;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  WorldImpl* w = TryWorld();
  if (!w || name.empty()) return -1;
  // Names need not be unique; the lowest matching layer wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (w->layers.names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  WorldImpl* w = TryWorld();
  if (!w || layer < 0 || layer >= kLayerCount) return {};
  return w->layers.names[layer];
}

// Unknown names are logged and left out of the mask. Names on layers 0 and 3 give 1 | 8 = 9; layer
// 31 is the sign bit, so a mask holding it is negative.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    if (l < 0) Log::Error("[Physics] GetMask: no layer named '{}'", n);
    else mask |= 1 << l;
  }
  return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  // Goes through the other overload one name at a time, so an unknown name is logged and adds no
  // bit.
  for (const std::string& n : names) mask |= GetMask({std::string_view(n)});
  return mask;
}

void Physics::SetLayerName(int layer, std::string_view name) {
  WorldImpl* w = TryWorld();
  if (!w || !ValidLayer(layer, "SetLayerName")) return;
  w->layers.names[layer] = std::string(name);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  WorldImpl* w = TryWorld();
  if (!w || !ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
  // Nothing to do if the pair is already in the wanted state; this spares a pass over all
  // colliders and bodies and keeps their cached contacts.
  if (w->layers.Collides(a, b) == !ignore) return;
  w->layers.Set(a, b, !ignore);
  MatrixChanged(*w);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  WorldImpl* w = TryWorld();
  // On failure the answer is false, which reads the same as "not ignored".
  if (!w || !ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
  return !w->layers.Collides(a, b);
}

int Physics::GetLayerCollisionMask(int layer) {
  WorldImpl* w = TryWorld();
  if (!w || !ValidLayer(layer, "GetLayerCollisionMask")) return 0;
  // The bits are kept but the type is signed: a row that collides with everything comes back as
  // -1.
  return static_cast<int>(w->layers.rows[layer]);
}

// Bad entries are logged and skipped while the good ones still take effect, so false can mean
// "partly applied"; nothing is rolled back. Names are read first so that the pairs below can use
// them.
bool Physics::LoadLayerSettings(const nlohmann::json& data) {
  WorldImpl* w = TryWorld();
  if (!w) return false;
  if (!data.is_object()) {
    Log::Error("[Physics] layer settings must be an object");
    return false;
  }
  bool ok = true;
  if (auto it = data.find("names"); it != data.end()) {
    if (!it->is_object()) {
      Log::Error("[Physics] layer settings: \"names\" must be an object of number -> name");
      ok = false;
    } else {
      for (auto& [key, value] : it->items()) {
        int l = -1;
        try {
          size_t used = 0;
          l = std::stoi(key, &used);
          // stoi stops at the first non-digit: "3x" gives 3 with one of two characters used, and
          // is refused here. Keys with no number, or one too large, throw and end as -1.
          if (used != key.size()) l = -1;
        } catch (...) {
          l = -1;
        }
        if (l < 0 || l >= kLayerCount || !value.is_string()) {
          Log::Error("[Physics] layer settings: bad name entry \"{}\"", key);
          ok = false;
          continue;
        }
        w->layers.names[l] = value.get<std::string>();
      }
    }
  }
  // Without any of these keys the current matrix stays. With one of them it is rebuilt from
  // scratch, losing earlier IgnoreLayerCollision calls.
  bool rebuild = data.contains("collideByDefault") || data.contains("ignore") || data.contains("collide");
  if (rebuild) {
    bool byDefault = true;
    if (auto it = data.find("collideByDefault"); it != data.end()) {
      if (it->is_boolean()) byDefault = it->get<bool>();
      else {
        Log::Error("[Physics] layer settings: \"collideByDefault\" must be true or false");
        ok = false;
      }
    }
    LayerSettings& ls = w->layers;
    for (auto& r : ls.rows) r = byDefault ? 0xFFFFFFFFu : 0u;
    // The order counts: "collide" is applied last and wins for a pair in both lists. With a false
    // default and "collide" [[0, 3]], only layers 0 and 3 collide, with each other.
    for (const char* key : {"ignore", "collide"}) {
      auto it = data.find(key);
      if (it == data.end()) continue;
      if (!it->is_array()) {
        Log::Error("[Physics] layer settings: \"{}\" must be a list of pairs", key);
        ok = false;
        continue;
      }
      for (const auto& pair : *it) {
        int a = -1, b = -1;
        if (pair.is_array() && pair.size() == 2) {
          a = ParseLayer(*w, pair[0]);
          b = ParseLayer(*w, pair[1]);
        }
        if (a < 0 || b < 0) {
          Log::Error("[Physics] layer settings: bad pair {} in \"{}\"", pair.dump(), key);
          ok = false;
          continue;
        }
        ls.Set(a, b, std::string_view(key) == "collide");
      }
    }
    // Called once after all pairs, because each call walks every collider and body.
    MatrixChanged(*w);
  }
  return ok;
}

}  // namespace eng
