#include "prototypes/prototype_layers.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/layers.h"
#include "race/physics_layers.h"

#include <string>

namespace proto::Layers {

namespace {
// The shipped numbers stand in for a name the loaded file did not give.
int Named(const char* name, int fallback) {
  int layer = eng::LayerMask::NameToLayer(name);
  return layer >= 0 ? layer : fallback;
}
}  // namespace

int String() { return Named("String", 25); }
int Bead() { return Named("Bead", 26); }
int ConnectionTrigger() { return Named("ConnectionTrigger", 27); }
int Racer() { return Named("Racer", 28); }

bool Load() { return race::Layers::LoadPhysicsLayers(eng::Resources::PathOf("prototypes/physics_layers.json")); }

}  // namespace proto::Layers
